#include "game/session/program.h"

namespace skarnoth {

int RunProgram(int, char**) { return 0; }

}  // namespace skarnoth
