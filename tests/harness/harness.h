#pragma once

// Everything a screen test needs: programs under a terminal, temporary game directories, the
// build's programs.
#include "door/testing/temp_dir.h"
#include "tests/harness/programs.h"
#include "tests/harness/screen.h"
#include "tests/harness/terminal.h"

namespace harness {

// The temporary directories every test support library uses.
using door::testing::TempDir;

}  // namespace harness
