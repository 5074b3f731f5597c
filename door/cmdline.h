// The switches the BBS starts the program with. A switch is "/" or "-" and one letter in either
// case, its value glued on: /N3, -p/bbs/node3, /Bfoo (refused: not a speed).
//
//   L      local logon: no drop file, the caller types a name at the console
//   N<n>   node number
//   P<p>   the drop file, or the folder that holds it
//   M<s>   suffix appended to the control file's name, so each node can have its own
//   C<n>   com port, B<n> port speed: kept for the status line; Linux callers arrive on
//          standard input/output or a socket, never on a port we open
//   F, H   system mode without a caller: accepted, and SystemMode tells the program
//   E, R, V, W   options of DOS door kits with no meaning here: accepted and ignored, any glued
//          text included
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
