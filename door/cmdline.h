// The switches the BBS starts the program with. A switch is "/" or "-" and one letter in either
// case, its value glued on: /N3, -p/bbs/node3, /Bfoo (refused: not a speed).
//
//   L      local logon: no drop file, the caller types a name at the console
//   N<n>   node number (0 = not given)
//   P<p>   the drop file, or the folder that holds it
//   M<s>   suffix appended to the control file's name, so each node can have its own
//
// These have no meaning on Linux, where callers arrive on standard input/output or a socket and
// never on a port we open; they are accepted so that DOS-era BBS setups keep working:
//   C<n>   com port, B<n> port speed: must be numbers, kept for the status line only
//   F, H   system mode without a caller: recorded in SystemMode, the kit does nothing with it
//   E, R, V, W   further DOS kit options: recorded and ignored, any glued text included
//
// Anything else, including a bare word, is refused with a one-line message.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace door {

struct CommandLine {
  bool Local = false;
  int Node = 0;  // 0 = not given
  std::string DropPath;
  int ComPort = 0;  // 0 = not given
  long Speed = 0;   // 0 = not given
  std::string CtlSuffix;
  bool SystemMode = false;
  bool OptionE = false;
  bool OptionR = false;
  bool OptionV = false;
  bool OptionW = false;
  bool operator==(const CommandLine&) const = default;
};

struct [[nodiscard]] CommandLineResult {
  std::optional<CommandLine> Value;
  std::string Error;  // set when Value is empty
};

// args are the words after the program's name. A switch given twice takes its last value.
[[nodiscard]] CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

}  // namespace door
