/*
 * Finds, rewrites and removes single records of users.dat for a view that may be out of date.
 * First and last name identify the player, since positions shift when records are removed.
 * ChangeShown refreshes the view before the change runs, so it is current even after a declined
 * change.
 */
#include "editor/users_edit.h"

#include <algorithm>

#include "common/slots.h"
#include "common/users.h"

namespace skarn::editor {
namespace {

constexpr std::size_t kSize = sizeof(PlayerRecord);

bool SamePlayer(const PlayerRecord& a, const PlayerRecord& b) {
  return a.FirstName == b.FirstName && a.LastName == b.LastName;
}

}  // namespace

Changed ChangeShown(
    GameDir& dir, ShownPlayer& shown,
    const std::function<bool(PlayerRecord&, const std::vector<PlayerRecord>&, int index)>& change) {
  Changed outcome = Changed::Gone;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    const Bytes image = f.ReadAll();
    const std::vector<PlayerRecord> records =
        ReadRecords<PlayerRecord>(std::span<const char>(image.data(), image.size())).Records;
    const int count = static_cast<int>(records.size());
    int index = shown.Position - 1;
    // The position is only a first guess: a player shown at 5 is found at 4 once an earlier record
    // is gone.
    if (index < 0 || index >= count ||
        !SamePlayer(records[static_cast<std::size_t>(index)], shown.Current)) {
      const auto found = std::find_if(records.begin(), records.end(), [&](const PlayerRecord& r) {
        return SamePlayer(r, shown.Current);
      });
      if (found == records.end()) return;
      index = static_cast<int>(found - records.begin());
    }
    PlayerRecord fresh = records[static_cast<std::size_t>(index)];
    shown.Position = index + 1;
    shown.Count = count;
    shown.Current = fresh;
    if (!change(fresh, records, index)) {
      outcome = Changed::Declined;
      return;
    }
    const auto bytes = ToBytes(fresh);
    // Index 2 writes at 2 * kSize, leaving the neighbours and any cut-off tail untouched.
    f.WriteAt(static_cast<std::uint64_t>(index) * kSize,
              std::string_view(bytes.data(), bytes.size()));
    shown.Current = fresh;
    outcome = Changed::Written;
  });
  return outcome;
}

bool LoadShown(const GameDir& dir, ShownPlayer& shown, int position) {
  const int count = CountPlayers(dir);
  if (count < 1) return false;
  const int at = std::clamp(position, 1, count);
  const std::optional<PlayerRecord> record = ReadPlayer(dir, at);
  if (!record) return false;
  // Assigned only after the read succeeded, so a failed load leaves the view as it was.
  shown.Position = at;
  shown.Count = count;
  shown.Current = *record;
  return true;
}

int OnlineNode(const GameDir& dir, const PlayerRecord& p) {
  if (!PlayerIsOnline(dir, p)) return 0;
  return dir.PresenceNode(p.PageCode).value_or(0);
}

Deletion DeleteShown(GameDir& dir, const Clock& clock, const ShownPlayer& shown) {
  Deletion d;
  const Compaction c = CompactPlayers(dir, clock, [&](const PlayerRecord& r, int) {
    // True keeps a record. After one match is removed or refused the rest are kept, so duplicates
    // never lose more than one.
    if (d.Deleted || d.OnlineNode != 0 || !SamePlayer(r, shown.Current) ||
        !(r.Alias == shown.Current.Alias))
      return true;
    // A probe of a slot hold never waits, so it may be made under the users-file lock.
    if (const int node = OnlineNode(dir, r); node != 0) {
      d.OnlineNode = node;
      return true;
    }
    d.Deleted = true;
    return false;
  });
  d.Left = c.Kept;
  d.Message = c.Message;
  return d;
}

}  // namespace skarn::editor
