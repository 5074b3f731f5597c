// The names of a replace's temporaries, and what a name left in the folder tells.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace skarn::gamefiles {

// A temporary is named after the file it replaces and the process writing it, so that a start-up
// can tell one left by a killed node (its process is gone) from one being written right now.
std::string TemporaryName(const std::string& file, long pid, unsigned n);

struct Temporary {
  std::string File;  // the name it would have replaced
  long Pid = 0;      // the process that made it
};

// The file and the process a name made by TemporaryName tells of; nothing for any other name.
std::optional<Temporary> ParseTemporaryName(std::string_view name);

}  // namespace skarn::gamefiles
