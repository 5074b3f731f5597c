// Opening a caller's session the way the BBS hands it over: command line, control file, drop
// file, then the connection (local terminal, standard input/output, or an inherited socket).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "door/control.h"
#include "door/door.h"

namespace door {

// The session could not start; the text is what the caller reads ("ERROR: ..." included), the
// detail (where there is one) what the sysop's log adds: the file, the line and the value.
struct StartFailed : std::runtime_error {
  explicit StartFailed(const std::string& text, std::string detail = {})
      : std::runtime_error(text), Detail(std::move(detail)) {}
  std::string Detail;
};

// The caller as the BBS handed them over: the connection and the control file read for it.
struct Handover {
  std::unique_ptr<Door> Line;
  ControlFile Control;
  bool Local = false;
  // What the sysop's log should hear about the handover (a caller's line that is /dev/null).
  std::vector<std::string> Notes;
};

// args are the program's arguments without its name; the control file is looked for in the
// current directory (the game directory) under controlName plus the /M suffix. The program's
// name is on the status line from the first screen (a local logon asks its question there).
// A program that has no use for the caller's name (the sysop's editor) skips that question.
Handover StartSession(const std::vector<std::string>& args, const std::string& controlName,
                      const std::string& programName = "Door", bool askLocalName = true);

// Writes a start-up failure once where the caller reads it (standard output) and, with the
// detail, on standard error where only the sysop reads that.
void ReportStartFailure(const std::string& text, const std::string& detail = {});

// Whether standard error reaches the sysop and not the caller: a regular file, or a terminal
// that is neither standard input nor standard output. A pipe or socket may be merged into the
// caller's stream by the BBS, and /dev/null reaches nobody.
[[nodiscard]] bool ErrorOutputIsSysopsOnly();

}  // namespace door
