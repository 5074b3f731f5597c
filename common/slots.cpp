#include "common/slots.h"

#include <cstring>

namespace skarn {
namespace {

SlotTable FromImage(const std::optional<Bytes>& image) {
  SlotTable table;
  std::memset(&table, 0, sizeof table);
  if (image) std::memcpy(&table, image->data(), std::min(image->size(), sizeof table));
  return table;
}

Bytes Image(const SlotTable& table) {
  return Bytes(reinterpret_cast<const char*>(&table), sizeof table);
}

int LowestFree(const SlotTable& table) {
  for (int k = 1; k <= PageSlotCount; ++k) {
    if (table.Slot(k) == 0) return k;
  }
  return 0;
}

}  // namespace

SlotTable ReadSlotTable(const GameDir& dir) { return FromImage(dir.ReadFile(PageFileName)); }

int CountTakenSlots(const SlotTable& table) {
  int taken = 0;
  for (int k = 1; k <= PageSlotCount; ++k) taken += table.Slot(k) != 0 ? 1 : 0;
  return taken;
}

std::optional<int> TakeFreeSlot(GameDir& dir) {
  int slot = 0;
  dir.Update(PageFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    SlotTable table = FromImage(old);
    slot = LowestFree(table);
    if (slot == 0) return std::nullopt;
    table.Slot(slot) = 1;
    return Image(table);
  });
  if (slot == 0) return std::nullopt;
  return slot;
}

SlotTaken TakeSlotEmptyingAFullTable(GameDir& dir) {
  SlotTaken taken;
  dir.Update(PageFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    SlotTable table = FromImage(old);
    taken.Slot = LowestFree(table);
    if (taken.Slot == 0) {
      taken.TableWasFull = true;
      table = FromImage(std::nullopt);
      taken.Slot = 1;
    }
    table.Slot(taken.Slot) = 1;
    return Image(table);
  });
  return taken;
}

int StartSlotTable(GameDir& dir) {
  SlotTable table = FromImage(std::nullopt);
  table.Slot(1) = 1;
  dir.ReplaceFile(PageFileName, Image(table));
  return 1;
}

void FreeSlot(GameDir& dir, int k) {
  if (k < 1 || k > PageSlotCount) return;
  dir.Update(PageFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    if (!old) return std::nullopt;
    SlotTable table = FromImage(old);
    table.Slot(k) = 0;
    return Image(table);
  });
}

bool EmptyCrowdedSlotTable(GameDir& dir, int limit) {
  return dir.Update(PageFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    if (!old || CountTakenSlots(FromImage(old)) <= limit) return std::nullopt;
    return Image(FromImage(std::nullopt));
  });
}

}  // namespace skarn
