#include "game/session/maintenance.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/messages.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/settings.h"
#include "common/slots.h"
#include "common/sysoplog.h"
#include "common/users.h"
#include "game/core/damage.h"

namespace skarn {
namespace {

// The sysop's log turns over with the news, so each of its files is one day's.
void RotateLogs(GameDir& dir) {
  RotateSysopLog(dir);
  dir.DeleteFile(YesterdayLogFileName);
  dir.RenameFile(NewsLogFileName, YesterdayLogFileName);
  AppendNews(dir, "9 !Maintenance Runs.");
}

void TrimMessageBase(Session& s) {
  const std::optional<Bytes> bytes = s.Files.ReadFile(MessageIndexFileName);
  if (!bytes) return;
  SayLines(s.Line, 10, {"Trimming message base...."});
  const std::optional<MessageIndex> index = ParseMessageIndex(*bytes);
  if (!index) return;
  // Message numbers are never negative: such an index is as damaged as an unreadable one. In 64
  // bits, since a damaged index may hold any two 32-bit numbers.
  if (index->Highest < 0 || index->Lowest < 0) return;
  const std::int64_t excess = std::int64_t{index->Highest} - index->Lowest - 100;
  if (excess <= 0) return;

  // The oldest `excess` numbers go. The files present are walked rather than the numbers, which
  // may run to billions in a damaged index.
  const std::int64_t end = std::int64_t{index->Lowest} + excess;
  for (const auto& [n, names] : ListMessageFiles(s.Files)) {
    if (n < index->Lowest || n >= end) continue;
    for (const std::string& name : names) s.Files.DeleteFile(name);
  }
  const auto lowest = static_cast<std::int32_t>(end);  // Highest - 100: a 32-bit number
  // A message posted meanwhile has raised the highest number; that one is kept.
  s.Files.Update(MessageIndexFileName,
                 [&](const std::optional<Bytes>& now) -> std::optional<Bytes> {
                   MessageIndex next{index->Highest, lowest};
                   if (now) {
                     if (const auto current = ParseMessageIndex(*now)) {
                       next.Highest = current->Highest;
                       if (current->Lowest > lowest) next.Lowest = current->Lowest;
                     }
                   }
                   return FormatMessageIndex(next);
                 });
}

bool IsCaller(const Session& s, const PlayerRecord& p) {
  return p.FirstName == s.CurrentPlayer.FirstName && p.LastName == s.CurrentPlayer.LastName;
}

// The day's reset of every character, and the deletion of those away too long, in one pass over
// the users file: gives how many characters went.
std::size_t ResetAndDeletePlayers(Session& s) {
  SayLines(s.Line, 10, {"Resetting players...."});
  const SettingsRecord& cfg = s.Settings;
  const auto streetFights = static_cast<std::int16_t>(cfg.StreetFightsPerDay);
  const auto playerFights = static_cast<std::int16_t>(cfg.PlayerFightsPerDay);
  const auto jumps = static_cast<std::int16_t>(cfg.JumpsPerDay);

  PlayerRecord& me = s.CurrentPlayer;
  me.DaysSincePlayed = 0;
  me.StreetFightsLeft = streetFights;
  me.JumpsLeft = jumps;
  me.PlayerFightsLeft = playerFights;
  me.ScammedToday = 0;

  // The news goes out after the pass: the users file is locked while it runs.
  std::vector<std::string> news;
  bool callersCloakFailed = false;
  const auto reset = [&](PlayerRecord& p, int) {
    if (p.HasShip && p.Ship.Cloaked && s.R(5) + 1 == 2) {
      news.push_back("13 !" + p.Alias.Str() + "'s cloak fails.");
      p.Ship.Cloaked = 0;
      if (IsCaller(s, p)) callersCloakFailed = true;
    }
    p.StreetFightsLeft = streetFights;
    p.PlayerFightsLeft = playerFights;
    p.JumpsLeft = jumps;
    p.KnockedOut = 0;
    p.ScammedToday = 0;
    // A game that ended without its exit routine (killed, a power cut) left its player online.
    if (!PlayerIsOnline(s.Files, p)) p.Online = p.PageCode = p.Busy = 0;
    // A character away for ever stays the oldest rather than wrapping round to young.
    CountOneCapped(p.DaysSincePlayed);
  };

  // Below one day every character not played today would go: only damage says that.
  const std::int16_t limit = s.Settings.DaysUntilDelete;
  std::vector<std::string> deleted;
  int kept = 0;
  std::optional<int> callersNumber;
  const auto keep = [&](const PlayerRecord& p, int) {
    // The caller holds 1 in the file now and plays today: never deleted, whatever the limit.
    const bool caller = IsCaller(s, p);
    if (limit < 1 || caller || p.DaysSincePlayed < limit) {
      ++kept;
      if (caller && !callersNumber) callersNumber = kept;
      return true;
    }
    deleted.push_back(p.Alias.Str());
    return false;
  };
  const Compaction done =
      UpdateAndCompactPlayers(s.Files, s.Clk, reset, keep, s.CurrentRecordNumber);
  ReportDamage(s, done.Message);
  // The caller's next save would otherwise bring back a cloak the news says has failed.
  if (callersCloakFailed) me.Ship.Cloaked = 0;
  for (const std::string& line : news) AppendNews(s.Files, line);
  s.Line.WriteLine("Deleting inactive players....");
  for (const std::string& alias : deleted) {
    SayLines(s.Line, 14, {"    " + alias + " is deleted."});
  }
  // Where the record really went; SavePlayer finds it by name should another node move it again.
  s.CurrentRecordNumber =
      callersNumber ? *callersNumber : s.CurrentRecordNumber - done.DroppedBefore;
  return deleted.size();
}

void LogMaintenance(Session& s, const std::string& text) {
  if (s.LogForSysop) s.LogForSysop(text);
}

}  // namespace

namespace {

// The day is claimed and its maintenance run under this hold. A node that arrives meanwhile
// waits for the end, so its arrival goes into the new day's log and it plays on with the day's
// reset of its character, not over it.
constexpr std::string_view kMaintenanceHold = "maintenance";
constexpr auto kMaintenanceWait = std::chrono::minutes(5);

std::optional<Presence> WaitForMaintenanceHold(Session& s) {
  std::optional<Presence> hold = s.Files.ClaimHold(kMaintenanceHold);
  if (hold) return hold;
  // Woken the moment the other node's maintenance ends.
  hold = s.Files.WaitForHold(kMaintenanceHold, kMaintenanceWait);
  // That maintenance changed this character on disk (and may have moved it).
  const std::string first = s.CurrentPlayer.FirstName.Str();
  const std::string last = s.CurrentPlayer.LastName.Str();
  if (const auto found = FindPlayerByName(s.Files, first, last)) {
    s.CurrentPlayer = found->Record;
    s.CurrentRecordNumber = found->RecordNumber;
  }
  return hold;
}

// Nearly every login finds the day claimed and its run over, which a shared read of the date and
// a look at the hold tell without taking either. The day is claimed under the hold and run
// before it is let go, so a hold free after the claim was seen means the run is over.
bool DayRunAndOver(Session& s) {
  const MaintenanceDateRead stored = ReadMaintenanceDate(s.Files);
  if (!stored.Stored || !stored.Message.empty() || IsNewDay(stored.Stored, s.Today.Today()))
    return false;
  return !s.Files.HoldTaken(kMaintenanceHold);
}

}  // namespace

void CheckNewDay(Session& s) {
  if (DayRunAndOver(s)) return;
  const std::optional<Presence> hold = WaitForMaintenanceHold(s);
  const NewDayClaim claim = ClaimNewDay(s.Files, s.Today);
  ReportDamage(s, claim.Message);
  if (claim.RunMaintenance) RunMaintenance(s);
}

void RunMaintenance(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  SayLines(line, 13, {"RUNNING MAINTENANCE...."});
  BlankLines(line, 1);
  SayLines(line, 10, {"Setting up logs...."});
  RotateLogs(s.Files);
  LogMaintenance(s, "maintenance run: a new day's logs begin");

  TrimMessageBase(s);

  // Already stored when CheckNewDay claimed the day; stored again for a run started directly.
  WriteMaintenanceDate(s.Files, s.Today.Today());

  if (s.Today.Day == 1) {
    SayLines(line, 10, {"Resetting Net-Wall...."});
    s.Files.DeleteFile(NetWallFileName);
  }

  const std::size_t deleted = ResetAndDeletePlayers(s);

  SetColor(line, 12);
  BlankLines(line, 2);
  EmptyCrowdedSlotTable(s.Files);
  line.WriteLine("All Done!");
  BlankLines(line, 1);
  LogMaintenance(s, "maintenance done: " + std::to_string(deleted) + " inactive character" +
                        (deleted == 1 ? "" : "s") + " deleted");
}

}  // namespace skarn
