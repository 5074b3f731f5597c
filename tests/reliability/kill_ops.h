// The writes the kill -9 test interrupts, shared by the writer it kills (kill_writer.cpp) and the
// test that judges what the writer left: each operation writes through the game's own file code,
// over and over, between states the test knows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"
#include "common/messages.h"
#include "common/pages.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/testing/records.h"

namespace killtest {

// Every replace and record write of the game: the users file saved, passed over whole and
// compacted, the settings, misc.dat, a score bulletin, the news log, a page file, a duel file, a
// message, the slot table.
inline const std::vector<std::string>& Operations() {
  static const std::vector<std::string> ops = {
      "users-save", "users-pass", "users-compact", "settings", "misc", "bulletin",
      "news",       "page",       "duel",          "message",  "slots"};
  return ops;
}

inline constexpr int kPlayers = 5;
inline constexpr int kSavedPlayer = 3;
inline constexpr int kPageSlot = 7;
inline constexpr std::string_view kBulletin = "SCORES.ANS";

inline PlayerRecord SavedPlayer(int round) {
  PlayerRecord p = skarn::testing::NumberedPlayer(kSavedPlayer);
  p.Experience = round % 2 == 0 ? 1000 : 2000;
  return p;
}

inline SettingsRecord SettingsOf(int round) {
  SettingsRecord s = skarn::DefaultSettings();
  s.DaysUntilDelete = static_cast<std::int16_t>(round % 2 == 0 ? 30 : 90);
  s.StreetFightsPerDay = static_cast<std::uint8_t>(round % 2 == 0 ? 20 : 40);
  return s;
}

inline skarn::Date DateOf(int round) {
  return round % 2 == 0 ? skarn::Date{2027, 3, 2} : skarn::Date{2028, 11, 30};
}

// Large enough that a kill often lands while it is written.
inline std::string BulletinOf(int round) {
  return std::string(64 * 1024, round % 2 == 0 ? 'A' : 'B') + "\r\n";
}

inline std::string NewsLineOf(int round) { return "15 !News line " + std::to_string(round) + "."; }

inline skarn::Page PageOf() { return {"ANN", "BOB", {"Hello there", "second line", "bye"}}; }

inline std::string DuelOf(int round) { return round % 2 == 0 ? "HK12\r\n" : "M0\r\n"; }

inline skarn::Message MessageOf(int round) {
  skarn::Message m;
  m.Status = 'U';
  m.Date = "3/2/27";
  m.To = "ALL";
  m.From = "BOB";
  m.Subject = "Round " + std::to_string(round % 3);
  m.Body = {"The body of a message", std::string(70, '=')};
  return m;
}

inline skarn::GameDirOptions WriterOptions() {
  skarn::GameDirOptions options;
  options.Sync = true;  // as the game writes
  return options;
}

}  // namespace killtest
