// users.dat and planets.dat operations over the game directory.
//
// users.dat is shared by every node: a new record's number is fixed under the users-file lock at
// the moment it is appended, and a save checks that the record it overwrites is still the
// player's own, because another node may have compacted the file in the meantime.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn {

// The game refuses every caller once the file holds this many records; a creation can still
// take it from one below to this.
inline constexpr int MaxPlayers = 100;

int CountPlayers(const GameDir& dir);
// What is wrong with users.dat as the game reads it (a cut-off last record), or nothing.
[[nodiscard]] std::string UsersFileDamage(const GameDir& dir);
// Record n (1-based); nothing when the file is missing or has no record n.
std::optional<PlayerRecord> ReadPlayer(const GameDir& dir, int n);
// Overwrites record n in place, or appends when n is one past the last record. For records of
// other players; the current player goes through SavePlayer.
void WritePlayer(GameDir& dir, int n, const PlayerRecord& record);
// Reads record n, lets change() edit it and writes it back, all under one lock (attacks and
// duels on another player). False when there is no record n or change() declined. Derived: a
// change not worth a wait for the disk (a save that syncs follows at once).
bool ChangePlayer(GameDir& dir, int n, const std::function<bool(PlayerRecord&)>& change,
                  Durability durability = Durability::Synced);
// The same for a character known by its names: record n when it is still theirs, else
// wherever the record lies now. The record number it was found at, or nothing when the
// character is gone or change() declined.
std::optional<int> ChangeCharacter(GameDir& dir, int n, std::string_view firstName,
                                   std::string_view lastName,
                                   const std::function<bool(PlayerRecord&)>& change);
// Every whole record in file order (a cut-off last record is left out).
std::vector<PlayerRecord> ScanPlayers(const GameDir& dir);

struct FoundPlayer {
  int RecordNumber = 0;
  PlayerRecord Record;
};
// The first record whose FirstName and LastName equal these exactly.
std::optional<FoundPlayer> FindPlayerByName(const GameDir& dir, std::string_view firstName,
                                            std::string_view lastName);
// The same among records already read (ScanPlayers).
std::optional<FoundPlayer> FindPlayerByName(std::span<const PlayerRecord> records,
                                            std::string_view firstName, std::string_view lastName);
// True when some record's alias equals this one, letters compared in upper case.
bool AliasTaken(const GameDir& dir, std::string_view alias);

enum class Creation {
  Created,
  GameFull,    // the file already holds MaxPlayers records
  AliasTaken,  // another node took the alias since it was tested
  NameTaken,   // another node created a character for these caller names meanwhile
};
struct CreationResult {
  Creation Outcome = Creation::Created;
  int RecordNumber = 0;  // the new record's number when created
  std::string Message;   // set when a cut-off record was kept aside (see below)
};
// Appends a new character; its number is fixed here, under the lock. Creates users.dat. The
// clock names the copy of a damaged file.
[[nodiscard]] CreationResult AppendNewPlayer(GameDir& dir, const PlayerRecord& record,
                                             const Clock& clock = SystemClock{});

// Writes the current player at record n, or, when the record there is not this player's (by
// FirstName and LastName), wherever the player's record now lies. A player whose record has
// gone altogether is appended again rather than lost. Returns the record number written,
// which becomes the session's CurrentRecordNumber.
[[nodiscard]] int SavePlayer(GameDir& dir, int n, const PlayerRecord& record,
                             const Clock& clock = SystemClock{});

// The end of a fight between the current player and another character (or none), stored as one
// step under one users-file lock: the other's record is changed where it lies now (as
// ChangeCharacter finds it; nothing when it has gone), the current player is written as
// SavePlayer writes him, and `alongside` runs before the lock is let go: the fight's message,
// news line or heroes' entry, under their own locks taken inside this one. A node that reads
// users.dat sees either none of the outcome or all of it. Returns the record number written.
struct OtherSide {
  int RecordNumber = 0;
  std::string_view FirstName;
  std::string_view LastName;
  std::function<void(PlayerRecord&)> Change;  // empty: the record stays as it is
};
[[nodiscard]] int SaveFightOutcome(GameDir& dir, int n, const PlayerRecord& record,
                                   const OtherSide* other, const std::function<void()>& alongside,
                                   const Clock& clock = SystemClock{});

// The same for a player who takes a new alias: checked against every other record and written
// under one lock, so two nodes cannot both take it. Nothing (and nothing written) when another
// record has it.
[[nodiscard]] std::optional<int> SavePlayerWithNewAlias(GameDir& dir, int n,
                                                        const PlayerRecord& record,
                                                        const Clock& clock = SystemClock{});

// The whole-file passes below write back whole records only, and an appended record starts where
// the whole ones end. A users.dat that ends in a cut-off record is first copied, as it is, to
// users.dat.damaged-YYYYMMDD (-HHMMSS added when that name is taken, then -2, -3...) so the bytes
// of the cut-off record are kept; the message then says so, for the game to show and log.

struct Compaction {
  int Kept = 0;
  int Dropped = 0;
  int DroppedBefore = 0;  // dropped records whose number was below the one given
  std::string Message;    // set when a damaged file was copied aside
};
// Keeps the records keep() approves (given the record and its number) and replaces the file
// with them atomically.
Compaction CompactPlayers(GameDir& dir, const Clock& clock,
                          const std::function<bool(const PlayerRecord&, int)>& keep,
                          int before = 0);
// Lets change() edit every record (with its number) and replaces the file, under one lock.
// change() must not use the game directory, but for probes of slot holds (they never wait).
// Returns the message when a damaged file was copied aside, else nothing.
[[nodiscard]] std::string UpdatePlayers(GameDir& dir, const Clock& clock,
                                        const std::function<void(PlayerRecord&, int)>& change);
// Both in one pass and one replace: change() edits each record, then keep() judges it as edited.
Compaction UpdateAndCompactPlayers(GameDir& dir, const Clock& clock,
                                   const std::function<void(PlayerRecord&, int)>& change,
                                   const std::function<bool(const PlayerRecord&, int)>& keep,
                                   int before = 0);

// Record positions (0-based) by Experience, highest first; equal experience keeps file order.
std::vector<int> RankByExperience(std::span<const PlayerRecord> players);

struct LoadedPlanet {
  PlanetRecord Planet;
  std::string GalaxyName;
};
// Planet n from planets.dat; a missing or short catalogue is a FileError.
LoadedPlanet LoadPlanet(const GameDir& dir, int n);
// "Milky Way", "Palpatine", "Andromeda" for 1..3; empty for anything else.
std::string_view GalaxyName(int galaxy);

}  // namespace skarn
