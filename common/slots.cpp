#include "common/slots.h"

#include <cstring>
#include <functional>

#include "common/users.h"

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

// Sets slot k's mark where it stands in the table: one byte, not a new file, as the marks are only
// believed while a hold backs them. A table that is missing or cut short is written whole.
void MarkSlot(LockedFile& f, int k, bool taken) {
  const char mark = taken ? 1 : 0;
  if (f.Size() >= sizeof(SlotTable)) {
    f.WriteAt(static_cast<std::uint64_t>(k - 1), std::string_view(&mark, 1), Durability::Derived);
    return;
  }
  SlotTable table = FromImage(f.Exists() ? std::optional<Bytes>(f.ReadAll()) : std::nullopt);
  table.Slot(k) = taken ? 1 : 0;
  f.Replace(Image(table));
}

}  // namespace

SlotTable ReadSlotTable(const GameDir& dir) { return FromImage(dir.ReadFile(PageFileName)); }

int CountTakenSlots(const SlotTable& table) {
  int taken = 0;
  for (int k = 1; k <= PageSlotCount; ++k) taken += table.Slot(k) != 0 ? 1 : 0;
  return taken;
}

SlotTaken TakeSlot(GameDir& dir, int node) {
  SlotTaken taken;
  // A taken mark is believed only while its game runs, so the marks do not choose: the holds do,
  // and decide between nodes that try the same slot at once.
  taken.Hold = dir.ClaimLowestPresence(PageSlotCount, node);
  if (!taken.Hold) return taken;
  taken.Slot = taken.Hold->Slot();
  dir.WithExclusive(PageFileName, [&](LockedFile& f) { MarkSlot(f, taken.Slot, true); });
  return taken;
}

bool PlayerIsOnline(const GameDir& dir, const PlayerRecord& p) {
  return p.Online && p.PageCode >= 1 && p.PageCode <= PageSlotCount &&
         dir.PresenceNode(p.PageCode).has_value();
}

std::string CharacterHoldName(std::string_view firstName, std::string_view lastName) {
  return "character " + std::string(firstName) + "\t" + std::string(lastName);
}

Arrival ClaimCharacter(GameDir& dir, int n, std::string_view firstName, std::string_view lastName,
                       int slot) {
  Arrival a;
  for (int tries = 0; tries < 3; ++tries) {
    bool moved = false;
    // The probe inside the lock never waits, so it cannot hold up another node.
    const bool written = ChangePlayer(
        dir, n,
        [&](PlayerRecord& r) {
          if (r.FirstName.View() != firstName || r.LastName.View() != lastName) {
            moved = true;
            return false;
          }
          if (r.Online && r.PageCode != slot && r.PageCode >= 1 && r.PageCode <= PageSlotCount) {
            if (const std::optional<int> node = dir.PresenceNode(r.PageCode)) {
              a.OtherNode = *node;
              return false;
            }
          }
          // An attacker holds the character before it checks the record under this lock, so a
          // fight that has begun shows here.
          if (dir.HoldTaken(CharacterHoldName(firstName, lastName))) {
            a.UnderAttack = true;
            return false;
          }
          r.Online = 1;
          r.PageCode = static_cast<std::uint8_t>(slot);
          r.Busy = 0;
          a.Record = r;
          return true;
        },
        // The marks are believed only while the slot's hold backs them, and the arrival saves the
        // record (synced) right after.
        Durability::Derived);
    if (written) {
      a.Claimed = true;
      a.RecordNumber = n;
      return a;
    }
    if (a.OtherNode != 0 || a.UnderAttack) return a;
    // Maintenance on another node moved the record meanwhile (or moved = false: it is gone).
    const std::optional<FoundPlayer> found = FindPlayerByName(dir, firstName, lastName);
    if (!found || (!moved && found->RecordNumber == n)) return a;
    n = found->RecordNumber;
  }
  return a;
}

namespace {

// Clears the marks of the records `stale` picks, looked for first among `seen`.
std::string ClearMarks(GameDir& dir, const Clock& clock, std::span<const PlayerRecord> seen,
                       const std::function<bool(const PlayerRecord&, int)>& stale) {
  bool any = false;
  for (std::size_t i = 0; i < seen.size() && !any; ++i)
    any = stale(seen[i], static_cast<int>(i) + 1);
  if (!any) return {};
  return UpdatePlayers(dir, clock, [&](PlayerRecord& p, int n) {
    if (!stale(p, n)) return;
    p.Online = 0;
    p.PageCode = 0;
    p.Busy = 0;
  });
}

// Whether record n (not `own`) holds marks of a running game that no running game backs. Probed
// again inside the pass: a node that arrives meanwhile holds its slot before it marks its record
// under the users-file lock, so a record marked by then shows as running. Slots from `probedFrom`
// up are probed; those below are taken as held.
bool Stale(const GameDir& dir, const PlayerRecord& p, int n, int own, int ownSlot, int probedFrom) {
  if (n == own || !(p.Online || p.PageCode != 0 || p.Busy)) return false;
  if (p.PageCode == ownSlot) return true;
  if (p.PageCode < 1 || p.PageCode > PageSlotCount) return true;
  return p.PageCode >= probedFrom && !dir.PresenceNode(p.PageCode);
}

}  // namespace

std::string ClearStalePresence(GameDir& dir, const Clock& clock, int own, int ownSlot) {
  return ClearMarks(dir, clock, ScanPlayers(dir), [&](const PlayerRecord& p, int n) {
    return Stale(dir, p, n, own, ownSlot, 1);
  });
}

std::string ClearStalePresence(GameDir& dir, const Clock& clock, int own, int ownSlot,
                               std::span<const PlayerRecord> seen) {
  return ClearMarks(dir, clock, seen, [&](const PlayerRecord& p, int n) {
    return Stale(dir, p, n, own, ownSlot, ownSlot);
  });
}

void FreeSlot(GameDir& dir, int k) {
  if (k < 1 || k > PageSlotCount) return;
  dir.WithExclusive(PageFileName, [&](LockedFile& f) {
    if (f.Exists()) MarkSlot(f, k, false);
  });
}

bool EmptyCrowdedSlotTable(GameDir& dir, int limit) {
  return dir.Update(PageFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    if (!old || CountTakenSlots(FromImage(old)) <= limit) return std::nullopt;
    return Image(FromImage(std::nullopt));
  });
}

}  // namespace skarn
