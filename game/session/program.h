// The game program from its first instruction to its exit code.
#pragma once

namespace skarnoth {

int RunProgram(int argc, char** argv);

}  // namespace skarnoth
