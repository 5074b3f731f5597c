// The paging slot table page.dat: byte k-1 belongs to slot k, 0 free and 1 taken; a missing
// file reads as all free. Every change is a read and a rewrite under one lock, so two nodes
// never hold the same slot.
#pragma once

#include <optional>

#include "common/gamefiles.h"
#include "common/records.h"

namespace skarn {

// The table as stored; a missing file or missing bytes read as free.
SlotTable ReadSlotTable(const GameDir& dir);
int CountTakenSlots(const SlotTable& table);

// Takes the lowest free slot; nothing when all are taken (the table is left as it is).
[[nodiscard]] std::optional<int> TakeFreeSlot(GameDir& dir);

struct SlotTaken {
  int Slot = 0;
  bool TableWasFull = false;  // every slot was taken, so the table was emptied first
};
// Takes the lowest free slot; a full table is emptied first and slot 1 taken.
[[nodiscard]] SlotTaken TakeSlotEmptyingAFullTable(GameDir& dir);
// Starts a fresh table for the first player of a new game: only slot 1, which it returns.
int StartSlotTable(GameDir& dir);
// Marks slot k free when page.dat exists.
void FreeSlot(GameDir& dir, int k);
// Maintenance: when more than `limit` slots are taken, all are freed. True when it emptied them.
bool EmptyCrowdedSlotTable(GameDir& dir, int limit = 80);

}  // namespace skarn
