#include "editor/users_edit.h"

#include <algorithm>

#include "common/slots.h"
#include "common/users.h"

namespace skarn::editor {
namespace {

// Where the shown player lies now (0-based), or -1. The alias is unique among the players, so it
// finds the record whatever a compaction moved; first and last names are not (a sysop may give
// a record any). Two records holding the alias (a damaged file) find neither but at the position.
int Locate(const std::vector<PlayerRecord>& records, const ShownPlayer& shown) {
  const std::string_view alias = shown.Current.Alias.View();
  const int count = static_cast<int>(records.size());
  const int at = shown.Position - 1;
  if (at >= 0 && at < count && records[static_cast<std::size_t>(at)].Alias.View() == alias)
    return at;
  int found = -1;
  for (int i = 0; i < count; ++i) {
    if (records[static_cast<std::size_t>(i)].Alias.View() != alias) continue;
    if (found >= 0) return -1;
    found = i;
  }
  return found;
}

std::vector<PlayerRecord> Whole(const Bytes& image) {
  return ReadRecords<PlayerRecord>(std::span<const char>(image.data(), image.size())).Records;
}

// The view takes the record found at `index` (0-based).
void Show(const GameDir& dir, ShownPlayer& shown, const std::vector<PlayerRecord>& records,
          int index) {
  shown.Position = index + 1;
  shown.Count = static_cast<int>(records.size());
  shown.Current = records[static_cast<std::size_t>(index)];
  shown.PlayingNode = PlayingNode(dir, shown.Current);
  shown.Fought = UnderAttack(dir, shown.Current);
}

}  // namespace

int PlayingNode(const GameDir& dir, const PlayerRecord& p) {
  if (p.PageCode < 1 || p.PageCode > PageSlotCount) return 0;
  // A probe of a slot hold never waits, so it may be made under the users-file lock.
  return dir.PresenceNode(p.PageCode).value_or(0);
}

bool UnderAttack(const GameDir& dir, const PlayerRecord& p) {
  return dir.HoldTaken(CharacterHoldName(p.FirstName.View(), p.LastName.View()));
}

Changed ChangeShown(
    GameDir& dir, ShownPlayer& shown,
    const std::function<bool(PlayerRecord&, const std::vector<PlayerRecord>&, int index)>& change) {
  Changed outcome = Changed::Gone;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    const std::vector<PlayerRecord> records = Whole(f.ReadAll());
    const int index = Locate(records, shown);
    if (index < 0) return;
    Show(dir, shown, records, index);
    if (shown.PlayingNode != 0 || shown.Fought) {
      outcome = shown.PlayingNode != 0 ? Changed::Playing : Changed::Fought;
      return;
    }
    PlayerRecord fresh = shown.Current;
    if (!change(fresh, records, index)) {
      outcome = Changed::Declined;
      return;
    }
    const auto bytes = ToBytes(fresh);
    f.WriteAt(static_cast<std::uint64_t>(index) * sizeof(PlayerRecord),
              std::string_view(bytes.data(), bytes.size()));
    shown.Current = fresh;
    outcome = Changed::Written;
  });
  return outcome;
}

bool RefreshShown(const GameDir& dir, ShownPlayer& shown) {
  const std::optional<Bytes> image = dir.ReadFile(UsersFileName);
  if (!image) return false;
  const std::vector<PlayerRecord> records = Whole(*image);
  const int index = Locate(records, shown);
  if (index < 0) return false;
  Show(dir, shown, records, index);
  return true;
}

bool LoadShown(const GameDir& dir, ShownPlayer& shown, int position) {
  const int count = CountPlayers(dir);
  if (count < 1) return false;
  const int at = std::clamp(position, 1, count);
  const std::optional<PlayerRecord> record = ReadPlayer(dir, at);
  if (!record) return false;
  shown.Position = at;
  shown.Count = count;
  shown.Current = *record;
  shown.PlayingNode = PlayingNode(dir, *record);
  shown.Fought = UnderAttack(dir, *record);
  return true;
}

Deletion DeleteShown(GameDir& dir, const Clock& clock, ShownPlayer& shown) {
  Deletion d;
  d.Left = CountPlayers(dir);
  // The record is found first, then taken out by its number under the lock if it is still there;
  // a compaction in between moves it, and it is found again.
  for (int tries = 0; tries < 3 && RefreshShown(dir, shown); ++tries) {
    const int target = shown.Position;
    const std::string alias = shown.Current.Alias.Str();
    bool found = false;
    const Compaction c = CompactPlayers(dir, clock, [&](const PlayerRecord& r, int n) {
      if (n != target || r.Alias.View() != alias) return true;
      found = true;
      d.PlayingNode = PlayingNode(dir, r);
      d.Fought = UnderAttack(dir, r);
      d.Deleted = d.PlayingNode == 0 && !d.Fought;
      return !d.Deleted;
    });
    d.Left = c.Kept;
    if (!c.Message.empty()) d.Message = c.Message;
    if (found) break;
  }
  return d;
}

}  // namespace skarn::editor
