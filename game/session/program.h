// The game program from its first instruction to its exit code.
#pragma once

namespace skarn {

int RunProgram(int argc, char** argv);

}  // namespace skarn
