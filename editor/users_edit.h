// The user editor's record access: every change is made to the record as it is on disk at that
// moment, under the users-file lock, so a game node's save in between is not lost. A record whose
// game runs is never changed: that game writes its own copy back at its next save.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn::editor {

// The record on the screen and where it lies.
struct ShownPlayer {
  int Position = 1;  // 1-based
  int Count = 0;     // whole records in the file
  PlayerRecord Current{};
  int PlayingNode = 0;  // the node whose running game plays this record, as last seen; 0: none
  bool Fought = false;  // another node fights this character now, as last seen
};

enum class Changed { Written, Declined, Gone, Playing, Fought };

// Finds the shown player (at its position, or where a compaction by a game node moved it, by its
// alias), lets change() edit the fresh copy (it sees every record, for the tests of aliases and
// names) and writes that one record back in place, all under one lock. Nothing is written while
// a game plays the record (Playing, with the node in the view) or another node fights it
// (Fought). The view follows.
Changed ChangeShown(
    GameDir& dir, ShownPlayer& shown,
    const std::function<bool(PlayerRecord&, const std::vector<PlayerRecord>&, int index)>& change);

// Reads the shown player again as the file holds it now, found as ChangeShown finds it; false
// (the view left as it was) when it is no longer there.
bool RefreshShown(const GameDir& dir, ShownPlayer& shown);

// Reads record `position` (clamped to the file) into the view; false when the file has no record.
bool LoadShown(const GameDir& dir, ShownPlayer& shown, int position);

struct Deletion {
  bool Deleted = false;
  int PlayingNode = 0;  // the deletion was refused: the player plays on this node now
  bool Fought = false;  // the deletion was refused: another node fights the character now
  int Left = 0;         // records in the file afterwards
  std::string Message;  // a damaged file was copied aside first
};
// Removes the shown player through the atomic whole-file replace of the daily maintenance,
// unless a running game plays them (their node would write the record back) or fights them.
Deletion DeleteShown(GameDir& dir, const Clock& clock, ShownPlayer& shown);

// The node whose running game holds the slot this record names, or 0. The slot's hold decides,
// not the Online byte: a sysop's "offline" or a crash may leave that byte either way.
int PlayingNode(const GameDir& dir, const PlayerRecord& p);
// True while another node fights this character (an attack on a player who is away): that node
// writes the outcome to the record it finds by these names when the fight ends.
bool UnderAttack(const GameDir& dir, const PlayerRecord& p);

}  // namespace skarn::editor
