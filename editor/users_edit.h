// The user editor's record access: every change is made to the record as it is on disk at that
// moment, under the users-file lock, so a game node's save in between is not lost.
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
};

enum class Changed { Written, Declined, Gone };

// Finds the shown player (at its position, or where a compaction by a game node moved it, by
// first and last name), lets change() edit the fresh copy (it sees every record, for the alias
// test) and writes that one record back in place, all under one lock. The view follows.
Changed ChangeShown(
    GameDir& dir, ShownPlayer& shown,
    const std::function<bool(PlayerRecord&, const std::vector<PlayerRecord>&, int index)>& change);

// Reads record `position` (clamped to the file) into the view; false when the file has no record.
bool LoadShown(const GameDir& dir, ShownPlayer& shown, int position);

struct Deletion {
  bool Deleted = false;
  int OnlineNode = 0;   // the deletion was refused: the player plays on this node now
  int Left = 0;         // records in the file afterwards
  std::string Message;  // a damaged file was copied aside first
};
// Removes the shown player through the atomic whole-file replace of the daily maintenance,
// unless a running game plays them (their node would write the record back).
Deletion DeleteShown(GameDir& dir, const Clock& clock, const ShownPlayer& shown);

// The node that plays this record now, or 0.
int OnlineNode(const GameDir& dir, const PlayerRecord& p);

}  // namespace skarn::editor
