#pragma once

// Everything a screen test needs: programs under a terminal, temporary game directories, the
// build's programs.
#include "tests/harness/programs.h"
#include "tests/harness/screen.h"
#include "tests/harness/tempdir.h"
#include "tests/harness/terminal.h"
