#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/errors.h"
#include "common/lockwait.h"
#include "door/start.h"
#include "door/terminal.h"
#include "editor/editor.h"

namespace skarn::editor {
namespace {

// Each switch begins a line two columns in; its manual page lists the same ones.
constexpr const char* kUsage =
    "usage: skarnedit /L [/M<suffix>]\n"
    "       skarnedit /N<node> [/P<path>] [/M<suffix>]\n"
    "\n"
    "skarnedit: the sysop's editor for a Skarnoth game directory (players, settings, trivia).\n"
    "Run it in the game directory, where zyr.ctl is. It is safe beside running game nodes:\n"
    "every change is written under the game's file locks, and a player whose game runs is\n"
    "shown read-only until that game has ended.\n"
    "\n"
    "  /L            at the console\n"
    "  /N<node>      from the BBS, as that node, with the drop file the control file names\n"
    "  /P<path>      the folder that holds the drop file, or the drop file itself\n"
    "  /M<suffix>    appended to the control file's name: /M2 reads zyr.ctl2\n"
    "  --help, -h, /?\n"
    "                show this text\n";

bool WantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h" || a == "/?") return true;
  return false;
}

void ShowStop(door::Door& line, const std::string& what) { ErrorMessage(line, what); }

}  // namespace

int RunEditor(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (WantsHelp(args)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::optional<door::Handover> door;
  try {
    door = door::StartSession(args, "zyr.ctl", "Skarnoth Editor", false);
  } catch (const door::StartFailed& e) {
    // Whoever runs the editor is the sysop: the refusal's detail is for him.
    const std::string detail = e.Detail.empty() ? "" : " (" + e.Detail + ")";
    door::ReportStartFailure(e.what() + detail);
    return 1;
  } catch (const door::SessionEnded&) {
    return 0;
  }
  ClockChoice clock = ClockFromEnvironment();
  GameDirOptions options;
  const std::string lockWait = ApplyLockWait(options, door->Control.Extra);
  GameDir files(std::filesystem::current_path(), options);
  Editor e{*door->Line, files, *clock.Chosen};
  try {
    try {
      if (!lockWait.empty()) ShowStop(e.Line, lockWait);
      EditorMain(e);
    } catch (const LockStop& x) {
      ShowStop(e.Line, std::string(x.File) + " stayed locked by a running game node.");
    } catch (const std::exception& x) {
      ShowStop(e.Line, std::string("Run-time error: ") + x.what());
    }
  } catch (const door::SessionEnded&) {
  } catch (const std::exception&) {
  }
  try {
    door->Line->Flush();
  } catch (...) {
  }
  door->Line.reset();
  door::RestoreTerminals();
  return 0;
}

}  // namespace skarn::editor
