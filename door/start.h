// Opening a caller's session the way the BBS hands it over: command line, control file, drop
// file, then the connection (local terminal, standard input/output, or an inherited socket).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "door/control.h"
#include "door/door.h"

namespace door {

// The session could not start; the text is what the sysop reads ("ERROR: ..." included).
struct StartFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The caller as the BBS handed them over: the connection and the control file read for it.
struct Handover {
  std::unique_ptr<Door> Line;
  ControlFile Control;
  bool Local = false;
};

// args are the program's arguments without its name; the control file is looked for in the
// current directory (the game directory) under controlName plus the /M suffix. The program's
// name is on the status line from the first screen (a local logon asks its question there).
// A program that has no use for the caller's name (the sysop's editor) skips that question.
Handover StartSession(const std::vector<std::string>& args, const std::string& controlName,
                      const std::string& programName = "Door", bool askLocalName = true);

// Writes a start-up failure where the sysop or caller can read it.
void ReportStartFailure(const std::string& text);

}  // namespace door
