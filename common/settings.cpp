#include "common/settings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace skarn {
namespace {

constexpr std::size_t kSettingsSize = sizeof(SettingsRecord);

// The view borrows the record's memory, so the record must outlive it. The layout in memory is the
// layout on disk.
std::string_view AsView(const SettingsRecord& s) {
  return {reinterpret_cast<const char*>(&s), kSettingsSize};
}

std::optional<int> ParseNumberLine(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  // from_chars stops at the first character it cannot use, so the end pointer is checked too: "2
  // 2" parses as 2 but leaves " 2" behind and is refused.
  if (line.empty() || ec != std::errc() || ptr != line.data() + line.size()) return std::nullopt;
  return value;
}

// Reads the stored date; on damage, the message says what is wrong. Each of the three lines must
// end: a file cut inside its last number ("1" of "12") would read as an earlier day.
std::optional<Date> ParseMaintenanceDate(std::string_view text, std::string& message) {
  const std::vector<std::string> lines = SplitLines(text);
  std::optional<int> fields[3];
  for (std::size_t i = 0; i < 3 && i < lines.size(); ++i) fields[i] = ParseNumberLine(lines[i]);
  const bool whole = std::count(text.begin(), text.end(), '\n') >= 3;
  if (!whole || !fields[0] || !fields[1] || !fields[2] || *fields[1] < 1 || *fields[1] > 12 ||
      *fields[2] < 1 || *fields[2] > 31) {
    message = std::string(MaintenanceDateFileName) +
              " is damaged (it should hold three whole lines: year, month, day)";
    return std::nullopt;
  }
  return Date{*fields[0], *fields[1], *fields[2]};
}

std::string FormatMaintenanceDate(const Date& date) {
  return JoinLines(
      {std::to_string(date.Year), std::to_string(date.Month), std::to_string(date.Day)});
}

}  // namespace

SettingsRecord DefaultSettings() {
  SettingsRecord s;
  // The whole record goes to disk, so bytes that no assignment below touches must be defined as
  // well.
  std::memset(&s, 0, sizeof s);
  s.StreetFightsPerDay = 15;
  s.PlayerFightsPerDay = 3;
  s.JumpsPerDay = 5;
  s.ReservedName.Set("SYSOP");
  s.AnsiBulletinPath.Set("SCORES.ANS");
  s.AsciiBulletinPath.Set("SCORES.ASC");
  s.DaysUntilDelete = 60;
  return s;
}

namespace {

// The settings as the file's bytes give them; the message says what is damaged.
SettingsLoad JudgeSettings(const GameDir& dir, const std::optional<Bytes>& bytes,
                           std::uint64_t size) {
  SettingsLoad result{DefaultSettings(), {}};
  const std::string where = (dir.Root() / std::string(SettingsFileName)).string();
  if (!bytes) {
    result.Message = where + " is damaged (" + std::to_string(size) + " bytes where " +
                     std::to_string(kSettingsSize) +
                     " belong): the default settings are used and the file is left as it is";
    return result;
  }
  result.Settings = FromBytes<SettingsRecord>(std::span<const char>(bytes->data(), bytes->size()));
  // A record of the right size may still be damage (a file of 0xFF bytes reads as -1 days):
  // fewer than one day would have the next maintenance delete everyone but the caller. The
  // allowances are single bytes, so every value they can hold is one a sysop may mean.
  if (result.Settings.DaysUntilDelete < 1) {
    const SettingsRecord defaults = DefaultSettings();
    result.Message = where + " is damaged (DaysUntilDelete is " +
                     std::to_string(result.Settings.DaysUntilDelete) +
                     " where at least 1 belongs): the default of " +
                     std::to_string(defaults.DaysUntilDelete) +
                     " days is used and the file is left as it is";
    result.Settings.DaysUntilDelete = defaults.DaysUntilDelete;
  }
  return result;
}

// The settings as stored, read under the shared lock; nothing when there is no file.
std::optional<SettingsLoad> ReadStoredSettings(const GameDir& dir) {
  std::optional<SettingsLoad> read;
  dir.WithShared(SettingsFileName, [&](const LockedFile& f) {
    if (f.Exists()) read = JudgeSettings(dir, f.ReadAt(0, kSettingsSize), f.Size());
  });
  return read;
}

}  // namespace

SettingsLoad LoadSettings(GameDir& dir) {
  // Every node reads it as it starts: under the shared lock, so that a hundred starting at once
  // do not wait for each other. Only a missing file is made, under the exclusive one.
  if (std::optional<SettingsLoad> read = ReadStoredSettings(dir)) return *read;
  SettingsLoad result{DefaultSettings(), {}};
  dir.WithExclusive(SettingsFileName, [&](LockedFile& f) {
    if (!f.Exists()) {
      f.Replace(AsView(result.Settings));
      return;
    }
    result = JudgeSettings(dir, f.ReadAt(0, kSettingsSize), f.Size());
  });
  return result;
}

SettingsLoad InspectSettings(const GameDir& dir) {
  return ReadStoredSettings(dir).value_or(SettingsLoad{DefaultSettings(), {}});
}

void SaveSettings(GameDir& dir, const SettingsRecord& settings) {
  dir.ReplaceFile(SettingsFileName, AsView(settings));
}

MaintenanceDateRead ReadMaintenanceDate(const GameDir& dir) {
  MaintenanceDateRead result;
  // Only ever replaced whole by a rename (ReplaceFile, ClaimNewDay): read with no lock.
  if (std::optional<Bytes> text = dir.ReadUnlocked(MaintenanceDateFileName)) {
    result.Stored = ParseMaintenanceDate(*text, result.Message);
  }
  return result;
}

void WriteMaintenanceDate(GameDir& dir, const Date& date) {
  dir.ReplaceFile(MaintenanceDateFileName, FormatMaintenanceDate(date));
}

bool IsNewDay(const std::optional<Date>& stored, const Date& today) {
  if (!stored) return true;
  // 2026-1-31 against 2026-2-1 fails on the month, so it is a new day; 2026-12-31 against
  // 2026-11-30 passes on all three fields, so it is not.
  return !(stored->Year >= today.Year && stored->Month >= today.Month && stored->Day >= today.Day);
}

NewDayClaim ClaimNewDay(GameDir& dir, const DateTime& now) {
  NewDayClaim claim;
  dir.WithExclusive(MaintenanceDateFileName, [&](LockedFile& f) {
    std::optional<Date> stored;
    if (f.Exists()) {
      stored = ParseMaintenanceDate(f.ReadAll(), claim.Message);
      if (!stored) {
        // Whether the day is new cannot be told: nothing is deleted or turned over on the word
        // of such a file. Today is stored, so tomorrow's maintenance runs as always.
        claim.Message +=
            ": kept as it was in " + f.KeepAside(now) + "; today's maintenance does not run";
        f.Replace(FormatMaintenanceDate(now.Today()));
        return;
      }
    }
    claim.RunMaintenance = IsNewDay(stored, now.Today());
    if (claim.RunMaintenance) f.Replace(FormatMaintenanceDate(now.Today()));
  });
  return claim;
}

}  // namespace skarn
