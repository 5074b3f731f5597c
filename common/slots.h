// The paging slot table page.dat: byte k-1 belongs to slot k, 0 free and 1 taken; a missing
// file reads as all free. Every change is a read and a rewrite under one lock, so two nodes
// never hold the same slot.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn {

// The table as stored; a missing file or missing bytes read as free.
SlotTable ReadSlotTable(const GameDir& dir);
int CountTakenSlots(const SlotTable& table);

struct SlotTaken {
  int Slot = 0;  // 0 when a running game holds every slot
  std::optional<Presence> Hold;
};
// Takes the lowest slot that no running game holds, for the game on `node`, and marks it in
// page.dat. A slot page.dat shows taken whose game has gone (killed, or the machine stopped) is
// taken over.
[[nodiscard]] SlotTaken TakeSlot(GameDir& dir, int node);
// A record's Online is believed only while a running game holds its slot.
[[nodiscard]] bool PlayerIsOnline(const GameDir& dir, const PlayerRecord& p);

// The name of the hold an attacker keeps on a character for the length of a fight.
[[nodiscard]] std::string CharacterHoldName(std::string_view firstName, std::string_view lastName);

struct Arrival {
  bool Claimed = false;
  int OtherNode = 0;         // when not claimed: the node whose running game plays the character
  bool UnderAttack = false;  // when not claimed: another game is fighting the character
  int RecordNumber = 0;
  PlayerRecord Record{};  // as stored, now online on the slot
};
// Marks the character (record n, or wherever the caller's names are now) online on `slot`, under
// the users-file lock, unless a running game on another slot plays it already or fights it.
[[nodiscard]] Arrival ClaimCharacter(GameDir& dir, int n, std::string_view firstName,
                                     std::string_view lastName, int slot);
// Clears Online, PageCode and Busy of every record whose slot no running game holds, and of any
// record but record `own` that names `ownSlot`; the users file is rewritten only when one does.
// Returns UpdatePlayers' message when a damaged users file was copied aside.
[[nodiscard]] std::string ClearStalePresence(GameDir& dir, const Clock& clock, int own,
                                             int ownSlot);
// The same for a login, whose `ownSlot` was the lowest slot no running game held when it was
// taken, so a slot below it is not probed again (a game there that has ended since is cleared by
// the next login, which takes its slot); `seen` is what the login's read of users.dat found: a
// pass is made only when a record there looks stale, and then over the file as it is now.
[[nodiscard]] std::string ClearStalePresence(GameDir& dir, const Clock& clock, int own, int ownSlot,
                                             std::span<const PlayerRecord> seen);
// Marks slot k free when page.dat exists.
void FreeSlot(GameDir& dir, int k);
// Maintenance: when more than `limit` slots are taken, all are freed. True when it emptied them.
bool EmptyCrowdedSlotTable(GameDir& dir, int limit = 80);

}  // namespace skarn
