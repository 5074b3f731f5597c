// toml++ as every build of ours includes it. Its parser states its own expectations as
// assertions, and text a sysop can write trips some of them (a table header cut by a line end:
// "[" then a new line). Checked, one would end the program; assumed (a clang build without
// assertions), it would be undefined. Neither: the parser goes on to report the error itself.
#pragma once

#pragma push_macro("NDEBUG")
#undef NDEBUG
#undef TOML_ASSERT
#define TOML_ASSERT(expr) static_cast<void>(0)
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")
