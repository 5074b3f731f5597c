// Records for tests: a valid player with the fields a test cares about, planets, a street
// opponent, and the users file written and read back through the game's own readers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn::testing {

// The fields most tests name; any other is set on the record afterwards.
struct PlayerFields {
  std::string First = "Ann";
  std::string Last = "Lee";
  std::string Alias = "Annie";
  char Race = 'H';
  char Sex = 'F';
  int Level = 1;
  std::int32_t Experience = 0;
  // Every byte not set below, as another program may leave them behind a text's length.
  unsigned char Filler = 0;
};

// A character as a first visit leaves it: ordinary stats, 50 hitpoints, 100 credits, the day's
// fights and jumps, on planet 1 and knowing it, unarmed and unarmoured, not online.
PlayerRecord TestPlayer(const PlayerFields& fields = {});

// A character whose first name and alias are `alias`, in the game on paging slot `slot`, in a
// challenge or a duel (Busy) when `busy`.
PlayerRecord OnlinePlayer(const std::string& alias, int slot, bool busy);

// Player `i` of a stored game: "First<i> Last", alias "Player<i>", a man with `i` experience.
PlayerRecord NumberedPlayer(int i);
// Players 1 to `count`.
std::vector<PlayerRecord> NumberedPlayers(int count);

// Planet `n`, "World <n>", whose street has the opponents of tier `n`.
PlanetRecord TestPlanet(int n, int galaxy = 1);
// The 21 planets of planets.dat, seven to a galaxy.
std::vector<PlanetRecord> TestPlanets();

// The street's "Dock Thug": level 1, 100 hitpoints, paying 42 credits and 40 experience.
MonsterRecord TestMonster();

// The record's bytes as a file holds them.
template <class Record>
std::string RecordBytes(const Record& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
template <class Record>
std::string RecordBytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes += RecordBytes(r);
  return bytes;
}

// users.dat holds exactly these players, in this order (record 1 first).
void StorePlayers(GameDir& dir, const std::vector<PlayerRecord>& players);
void StorePlayers(const std::filesystem::path& gameDir, const std::vector<PlayerRecord>& players);
// The users file's players through the game's reader; none when it is missing.
std::vector<PlayerRecord> StoredPlayers(const std::filesystem::path& gameDir);

}  // namespace skarn::testing
