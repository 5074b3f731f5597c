#include "game/session/program.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "common/console.h"
#include "common/errors.h"
#include "common/lockwait.h"
#include "common/newslog.h"
#include "common/settings.h"
#include "common/sysoplog.h"
#include "common/users.h"
#include "door/cmdline.h"
#include "door/start.h"
#include "door/terminal.h"
#include "game/city/lodge.h"
#include "game/core/damage.h"
#include "game/multinode/paging.h"
#include "game/session/bulletins.h"
#include "game/session/login.h"
#include "game/session/mainmenu.h"
#include "game/session/maintenance.h"
#include "game/session/title.h"
#include "game/session/usage.h"
#include "game/starship/bridge.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

void LockStopScreen(Session& s) {
  s.Line.ClearScreen();
  SetColor(s.Line, 12);
  s.Line.WriteLine(
      "THERE HAS BEEN A FILE SHARING LOCK.  PLEASE INFORN SYSOP.  HIT <ENTER> TO EXIT.");
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

// To the sysop's log, skarnoth.log in the game directory, with a copy on standard error where
// that reaches the sysop alone (a file the BBS keeps, a console of its own): a pipe may be merged
// into the caller's stream, a terminal may be the caller's.
void CopyToErrorOutput(const std::string& text) {
  if (!door::ErrorOutputIsSysopsOnly()) return;
  const std::string line = "skarnoth: " + CleanLogText(text) + "\n";
  if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
  }
}

void LogForSysop(GameDir& files, const Clock& clock, int node, const std::string& text,
                 std::string_view file = {}) {
  CopyToErrorOutput(file.empty() ? text : text + " [" + std::string(file) + "]");
  AppendSysopLog(files, clock.Now(), node, text, file);
}

void LogForSysop(Session& s, const std::string& text, std::string_view file = {}) {
  LogForSysop(s.Files, s.Clk, s.Line.GetCaller().Node, text, file);
}

void LogLockStop(Session& s, const LockStop& e) {
  LogForSysop(s, "lock stop: the file stayed locked through every attempt", e.File);
}

// A door that does not start leaves the caller back at the BBS, which often drops what the door
// said last: the sysop's log keeps why, with the switches the BBS gave (a %-code gone wrong
// shows there).
// The caller reads the kit's message; the log adds where the fault is (the file, its line).
void LogStartFailure(const std::vector<std::string>& args, const door::StartFailed& failure) {
  const auto cmd = door::ParseCommandLine(args);
  const int node = cmd.Value && cmd.Value->Node > 0 ? cmd.Value->Node : 0;
  std::string line = "start refused: " + std::string(failure.what());
  if (!failure.Detail.empty()) line += "; " + failure.Detail;
  line += " (started with:";
  for (const std::string& a : args) line += " " + a;
  line += args.empty() ? " no switches)" : ")";
  // A BBS that starts the door in the wrong folder gets no log file of ours littered there.
  GameDir files(std::filesystem::current_path());
  if (!files.Exists(TriviaFileName) && !files.Exists(SettingsFileName)) return;
  const ClockChoice clock = ClockFromEnvironment();
  AppendSysopLog(files, clock.Chosen->Now(), node, line);
}

// The caller is shown why the game stops (and waits to read it; the bulletins clear the screen
// next); the sysop's log gets it too.
void RunTimeError(Session& s, const std::string& what) {
  LogForSysop(s, "run-time error: " + what);
  SetColor(s.Line, 12);
  s.Line.WriteLine();
  s.Line.WriteLine("Run-time error: " + what);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

bool AnsiCheck(Session& s) {
  if (s.Line.GetCaller().Ansi) return true;
  door::Door& line = s.Line;
  line.ClearScreen();
  BlankLines(line, 1);
  line.WriteLine("We are not detecting that you have ANSI graphics capabilities.  This door");
  line.WriteLine("requires ANSI graphics to play.  Do you want to exit out of the game now?");
  BlankLines(line, 1);
  line.Write("Exit? [Y/N] : ");
  return ReadKeyOf(line, "YN") == 'N';
}

void StartUp(Session& s) {
  // Before anything is replaced: left by nodes killed in the middle of a replace.
  s.Files.ClearStaleTemporaries();
  const auto trivia = s.Files.FileSize(TriviaFileName);
  if (!trivia) throw FileError("File not found: trivia.dat");
  s.TriviaCount = static_cast<int>(*trivia / sizeof(TriviaRecord));
  const SettingsLoad settings = LoadSettings(s.Files);
  s.Settings = settings.Settings;
  s.QuitRequested = false;
  s.ContinueFromTitle = true;
  s.HoldsPageSlot = false;
  s.Line.SetProgramName("Skarnoth");
  s.CurrentRecordNumber = 1;
  s.Today = s.Clk.Now();
  EnsureLogs(s.Files);
  ReportDamage(s, settings.Message);

  if (!AnsiCheck(s)) return;
  TitleScreen(s);
  if (!s.ContinueFromTitle) return;
  Login(s);

  const LoadedPlanet planet = LoadPlanet(s.Files, s.CurrentPlayer.Planet);
  s.CurrentPlanet = planet.Planet;
  s.GalaxyName = planet.GalaxyName;
  // The login stored the record as it stands: only a change made here needs a save.
  if (s.CurrentPlayer.KnockedOut != 0 || s.CurrentPlayer.DaysSincePlayed != 0) {
    s.CurrentPlayer.KnockedOut = 0;
    s.CurrentPlayer.DaysSincePlayed = 0;
    s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
  }
  CheckNewDay(s);
  // Not synced on its own: a power cut before this node's next sync may lose the line with the
  // arrival's marks, which are not synced either.
  AppendNews(s.Files,
             "15 !" + s.CurrentPlayer.Alias.Str() + " is seen in the " + s.GalaxyName + " galaxy.",
             Durability::WithNextSync);
  ArrivalMailAndNews(s);
  ListOnlinePlayers(s);
  // A character left in a room starts in the lodge, one left aboard in orbit on the bridge.
  if (s.CurrentPlayer.InLodge) {
    s.CurrentPlayer.InLodge = 0;
    LodgeMenu(s);
  } else if (s.CurrentPlayer.InStarship && s.CurrentPlayer.Ship.Orbiting) {
    BridgeMenu(s);
    if (s.QuitRequested) return;
  }
  s.Line.ClearScreen();
  while (!s.QuitRequested) MainMenu(s);
}

// Runs once however the visit ends: the slot goes back, the record is saved, the bulletins are
// rewritten. Only a caller who reached a character (and so holds a slot) has a record to save.
// The lock stop is shown once: a step that needs a file that stayed locked is skipped, since
// waiting for it again would only stop the caller a second time.
void ExitRoutine(Session& s, std::set<std::string>& stuck) {
  const auto step = [&](std::initializer_list<std::string_view> needs, auto run) {
    for (std::string_view file : needs)
      if (stuck.count(std::string(file))) return;
    try {
      run();
    } catch (const LockStop& e) {
      if (stuck.empty()) LockStopScreen(s);
      LogLockStop(s, e);
      stuck.insert(e.File);
    }
  };
  SecureShipAtExit(s);
  if (s.HoldsPageSlot) {
    step({PageFileName}, [&] { ReleasePageSlot(s); });
    if (s.HoldsPageSlot) s.HoldsPageSlot = false;  // a stuck table: the record is offline anyway
    step({UsersFileName}, [&] {
      s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
    });
  }
  s.SlotHold.reset();
  step({UsersFileName}, [&] { WriteBulletins(s); });
  // The bulletins' screen is the last: a caller sent back for his time or his idleness reads why
  // at its foot, not on a screen cleared a moment later.
  if (const std::string& notice = s.Line.EndNotice(); !notice.empty()) {
    SetColor(s.Line, 12);
    s.Line.WriteLine();
    s.Line.WriteLine(notice);
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (ShowUsageIfAsked(args)) return 0;
  std::optional<door::Handover> door;
  try {
    door = door::StartSession(args, "zyr.ctl", "Skarnoth");
  } catch (const door::StartFailed& e) {
    door::ReportStartFailure(e.what(), e.Detail);
    LogStartFailure(args, e);
    return 1;
  } catch (const door::SessionEnded&) {
    return 0;  // the caller left while the kit asked for a name
  }

  ClockChoice clock = ClockFromEnvironment();
  const SeedChoice seed = SeedFromEnvironment(*clock.Chosen);
  SeededRandom rng(seed.Seed);
  GameDirOptions fileOptions;
  const std::string badLockWait = ApplyLockWait(fileOptions, door->Control.Extra);
  GameDir files(std::filesystem::current_path(), fileOptions);
  Session s(*door->Line, files, rng, *clock.Chosen);
  s.ShowIncomingPage = ShowIncomingPage;
  s.LogForSysop = [&s](const std::string& text) { LogForSysop(s, text); };
  if (!badLockWait.empty()) LogForSysop(s, badLockWait);
  if (const std::string bad = ApplyHiddenKeys(s.Hidden, door->Control.Extra); !bad.empty())
    LogForSysop(s, bad);
  if (const std::string bad = ApplyWarpFlash(s, door->Control.Extra); !bad.empty())
    LogForSysop(s, bad);
  for (const std::string& note : door->Notes) LogForSysop(s, note);

  std::set<std::string> stuck;  // files that stayed locked through a lock stop
  try {
    try {
      StartUp(s);
    } catch (const LockStop& e) {
      LockStopScreen(s);
      LogLockStop(s, e);
      stuck.insert(e.File);
    } catch (const FileError& e) {
      RunTimeError(s, e.what());
    }
  } catch (const door::SessionEnded&) {
  } catch (const std::exception& e) {
    try {
      RunTimeError(s, e.what());
    } catch (...) {
    }
  }
  if (s.Line.LineEndedAtOnce())
    LogForSysop(s,
                "the caller's line ended within a second of the start: the BBS may hand the "
                "door no caller (see how it runs the door: standard input/output or a DOOR32 "
                "socket)");

  try {
    ExitRoutine(s, stuck);
  } catch (const door::SessionEnded&) {
  } catch (const std::exception& e) {
    // Too late to tell the caller; the sysop's log gets it.
    LogForSysop(s, std::string("exit: ") + e.what());
  }
  door->Line.reset();
  door::RestoreTerminals();
  return 0;
}

}  // namespace skarn
