#include "game/session/program.h"

namespace skarn {

int RunProgram(int, char**) { return 0; }

}  // namespace skarn
