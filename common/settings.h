// The sysop's settings (sysop.cfg) and the date of the last daily maintenance (misc.dat).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn {

inline constexpr std::string_view MaintenanceDateFileName = "misc.dat";

// 15 street fights, 3 player fights, 5 jumps a day; "SYSOP"; bulletins "SCORES.ANS" and
// "SCORES.ASC"; players deleted after 60 days away.
SettingsRecord DefaultSettings();

struct SettingsLoad {
  SettingsRecord Settings;
  std::string Message;  // set when sysop.cfg was damaged and the defaults stand in
};
// Reads sysop.cfg. A missing file is written with the defaults; a damaged one is reported and
// left exactly as it is, so nothing the sysop stored is lost, while the defaults are used: all of
// them for a file cut short, the default in place of each value outside its range (a
// DaysUntilDelete below 1) for one of the right size.
[[nodiscard]] SettingsLoad LoadSettings(GameDir& dir);
// The same judgement without writing anything: a missing file gives the defaults silently.
[[nodiscard]] SettingsLoad InspectSettings(const GameDir& dir);
void SaveSettings(GameDir& dir, const SettingsRecord& settings);

struct MaintenanceDateRead {
  std::optional<Date> Stored;  // nothing when misc.dat is missing or damaged
  std::string Message;         // set when it was damaged
};
[[nodiscard]] MaintenanceDateRead ReadMaintenanceDate(const GameDir& dir);
// Three lines: year, month, day.
void WriteMaintenanceDate(GameDir& dir, const Date& date);
// Maintenance is due unless the stored year, month and day are each at least today's, compared
// one by one; nothing stored means it is due.
bool IsNewDay(const std::optional<Date>& stored, const Date& today);

struct NewDayClaim {
  bool RunMaintenance = false;
  std::string Message;  // set when misc.dat was damaged
};
// Tests for a new day and, when it is one, stores today, under one lock: of several nodes that
// start at the same moment on a new day exactly one is told to run maintenance. A damaged misc.dat
// (one that does not read as a whole date) is copied aside as misc.dat.damaged-YYYYMMDD (as a
// damaged users.dat is), today is stored, and no maintenance runs on its word.
[[nodiscard]] NewDayClaim ClaimNewDay(GameDir& dir, const DateTime& now);

}  // namespace skarn
