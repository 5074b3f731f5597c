#include "common/users.h"

#include <algorithm>
#include <numeric>

namespace skarn {
namespace {

constexpr std::size_t kSize = sizeof(PlayerRecord);

std::string_view AsView(const PlayerRecord& record) {
  return {reinterpret_cast<const char*>(&record), kSize};
}

PlayerRecord FromView(std::string_view bytes) {
  return FromBytes<PlayerRecord>(std::span<const char>(bytes.data(), bytes.size()));
}

std::vector<PlayerRecord> Records(const Bytes& image) {
  return ReadRecords<PlayerRecord>(std::span<const char>(image.data(), image.size())).Records;
}

Bytes Image(const std::vector<PlayerRecord>& records) {
  Bytes image;
  image.reserve(records.size() * kSize);
  for (const PlayerRecord& r : records) image.append(AsView(r));
  return image;
}

bool SameCaller(const PlayerRecord& a, std::string_view first, std::string_view last) {
  return a.FirstName.View() == first && a.LastName.View() == last;
}

bool SameCaller(const PlayerRecord& a, const PlayerRecord& b) {
  return SameCaller(a, b.FirstName.View(), b.LastName.View());
}

// Position (0-based) of the first record for these caller names, or -1.
int FindIn(const std::vector<PlayerRecord>& records, const PlayerRecord& who) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (SameCaller(records[i], who)) return static_cast<int>(i);
  }
  return -1;
}

std::string CutOffRecordText(std::uint64_t cut) {
  return std::string(UsersFileName) + " is damaged (" + std::to_string(cut) +
         " bytes of a cut-off record at its end)";
}

// Before a write that drops the bytes of a cut-off last record (a pass that writes back whole
// records only, a record appended where the whole ones end): the file is kept aside as it is
// first. The message for the sysop, or nothing for a whole file.
std::string KeepCutOffRecord(LockedFile& f, const Clock& clock) {
  const std::uint64_t cut = f.Size() % kSize;
  if (cut == 0) return {};
  // Names in the game directory, short enough for a line or two of the screen.
  return CutOffRecordText(cut) + ": kept as it was in " + f.KeepAside(clock.Now());
}

}  // namespace

std::string UsersFileDamage(const GameDir& dir) {
  const std::uint64_t cut = dir.FileSize(UsersFileName).value_or(0) % kSize;
  return cut == 0 ? std::string() : CutOffRecordText(cut);
}

int CountPlayers(const GameDir& dir) {
  return static_cast<int>(dir.FileSize(UsersFileName).value_or(0) / kSize);
}

std::optional<PlayerRecord> ReadPlayer(const GameDir& dir, int n) {
  if (n < 1) return std::nullopt;
  std::optional<Bytes> bytes =
      dir.ReadRecord(UsersFileName, static_cast<std::size_t>(n - 1), kSize);
  if (!bytes) return std::nullopt;
  return FromView(*bytes);
}

void WritePlayer(GameDir& dir, int n, const PlayerRecord& record) {
  if (n < 1) throw FileError("cannot write player record " + std::to_string(n));
  dir.WriteRecord(UsersFileName, static_cast<std::size_t>(n - 1), AsView(record));
}

bool ChangePlayer(GameDir& dir, int n, const std::function<bool(PlayerRecord&)>& change,
                  Durability durability) {
  if (n < 1) return false;
  bool written = false;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    const std::uint64_t offset = static_cast<std::uint64_t>(n - 1) * kSize;
    std::optional<Bytes> bytes = f.ReadAt(offset, kSize);
    if (!bytes) return;
    PlayerRecord record = FromView(*bytes);
    if (!change(record)) return;
    f.WriteAt(offset, AsView(record), durability);
    written = true;
  });
  return written;
}

namespace {

// ChangeCharacter's step, under the caller's lock.
std::optional<int> ChangeIn(LockedFile& f, int n, std::string_view firstName,
                            std::string_view lastName,
                            const std::function<bool(PlayerRecord&)>& change) {
  std::vector<PlayerRecord> records = Records(f.ReadAll());
  int index = n - 1;
  if (index < 0 || index >= static_cast<int>(records.size()) ||
      !SameCaller(records[static_cast<std::size_t>(index)], firstName, lastName)) {
    const auto found = std::find_if(records.begin(), records.end(), [&](const PlayerRecord& r) {
      return SameCaller(r, firstName, lastName);
    });
    if (found == records.end()) return std::nullopt;
    index = static_cast<int>(found - records.begin());
  }
  PlayerRecord& record = records[static_cast<std::size_t>(index)];
  if (!change(record)) return std::nullopt;
  f.WriteAt(static_cast<std::uint64_t>(index) * kSize, AsView(record));
  return index + 1;
}

}  // namespace

std::optional<int> ChangeCharacter(GameDir& dir, int n, std::string_view firstName,
                                   std::string_view lastName,
                                   const std::function<bool(PlayerRecord&)>& change) {
  std::optional<int> at;
  dir.WithExclusive(UsersFileName,
                    [&](LockedFile& f) { at = ChangeIn(f, n, firstName, lastName, change); });
  return at;
}

std::vector<PlayerRecord> ScanPlayers(const GameDir& dir) {
  std::vector<PlayerRecord> records;
  dir.WithShared(UsersFileName, [&](const LockedFile& f) {
    // Read straight into the records: a second copy costs each of a hundred nodes logging in at
    // once a page fault for every 4 KB of it.
    if (f.Size() <= LargestGameFile) records.resize(f.Size() / kSize);
    const std::size_t got = f.ReadInto(
        0, std::span<char>(reinterpret_cast<char*>(records.data()), records.size() * kSize));
    records.resize(got / kSize);
  });
  return records;
}

std::optional<FoundPlayer> FindPlayerByName(const GameDir& dir, std::string_view firstName,
                                            std::string_view lastName) {
  return FindPlayerByName(ScanPlayers(dir), firstName, lastName);
}

std::optional<FoundPlayer> FindPlayerByName(std::span<const PlayerRecord> records,
                                            std::string_view firstName, std::string_view lastName) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (SameCaller(records[i], firstName, lastName)) {
      return FoundPlayer{static_cast<int>(i + 1), records[i]};
    }
  }
  return std::nullopt;
}

bool AliasTaken(const GameDir& dir, std::string_view alias) {
  const std::vector<PlayerRecord> records = ScanPlayers(dir);
  return std::any_of(records.begin(), records.end(),
                     [&](const PlayerRecord& r) { return r.Alias.EqualsIgnoreCase(alias); });
}

CreationResult AppendNewPlayer(GameDir& dir, const PlayerRecord& record, const Clock& clock) {
  CreationResult result;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    const std::vector<PlayerRecord> records = Records(f.ReadAll());
    if (records.size() >= static_cast<std::size_t>(MaxPlayers)) {
      result.Outcome = Creation::GameFull;
      return;
    }
    for (const PlayerRecord& r : records) {
      if (SameCaller(r, record)) {
        result.Outcome = Creation::NameTaken;
        return;
      }
      if (r.Alias.EqualsIgnoreCase(record.Alias.View())) {
        result.Outcome = Creation::AliasTaken;
        return;
      }
    }
    // The new record starts where the whole ones end, over a cut-off last record kept aside.
    result.Message = KeepCutOffRecord(f, clock);
    f.WriteAt(records.size() * kSize, AsView(record));
    result.Outcome = Creation::Created;
    result.RecordNumber = static_cast<int>(records.size() + 1);
  });
  return result;
}

namespace {

// The record without the marks of a running game (online, busy, its slot).
PlayerRecord WithoutPresence(PlayerRecord r) {
  r.Online = 0;
  r.Busy = 0;
  r.PageCode = 0;
  return r;
}

// Writes `record` over `stored` (what the file holds there; nothing: a new record) if it changed.
// The marks of a running game are overruled by the holds after a crash, so a change of those alone
// is not synced; a record that did not change is not written at all.
void WriteChanges(LockedFile& f, int target, const std::optional<PlayerRecord>& stored,
                  const PlayerRecord& record) {
  if (stored && AsView(*stored) == AsView(record)) return;
  const bool onlyPresence =
      stored && AsView(WithoutPresence(*stored)) == AsView(WithoutPresence(record));
  f.WriteAt(static_cast<std::uint64_t>(target - 1) * kSize, AsView(record),
            onlyPresence ? Durability::Derived : Durability::Synced);
}

// Writes the player at record n, or wherever its record now lies; under the caller's lock.
int WriteOwnRecord(LockedFile& f, int n, const PlayerRecord& record, const Clock& clock) {
  const int count = static_cast<int>(f.Size() / kSize);
  if (n >= 1 && n <= count) {
    std::optional<Bytes> there = f.ReadAt(static_cast<std::uint64_t>(n - 1) * kSize, kSize);
    if (there && SameCaller(FromView(*there), record)) {
      WriteChanges(f, n, FromView(*there), record);
      return n;
    }
  }
  // Not where we left it: another node compacted the file. Look for it by name.
  const std::vector<PlayerRecord> records = Records(f.ReadAll());
  const int at = FindIn(records, record);
  if (at < 0) {
    (void)KeepCutOffRecord(f, clock);
    WriteChanges(f, count + 1, std::nullopt, record);
    return count + 1;
  }
  WriteChanges(f, at + 1, records[static_cast<std::size_t>(at)], record);
  return at + 1;
}

}  // namespace

int SavePlayer(GameDir& dir, int n, const PlayerRecord& record, const Clock& clock) {
  int written = 0;
  dir.WithExclusive(UsersFileName,
                    [&](LockedFile& f) { written = WriteOwnRecord(f, n, record, clock); });
  return written;
}

int SaveFightOutcome(GameDir& dir, int n, const PlayerRecord& record, const OtherSide* other,
                     const std::function<void()>& alongside, const Clock& clock) {
  int written = 0;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    if (other != nullptr && other->Change) {
      (void)ChangeIn(f, other->RecordNumber, other->FirstName, other->LastName,
                     [&](PlayerRecord& now) {
                       other->Change(now);
                       return true;
                     });
    }
    written = WriteOwnRecord(f, n, record, clock);
    if (alongside) alongside();
  });
  return written;
}

std::optional<int> SavePlayerWithNewAlias(GameDir& dir, int n, const PlayerRecord& record,
                                          const Clock& clock) {
  std::optional<int> written;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    for (const PlayerRecord& r : Records(f.ReadAll()))
      if (!SameCaller(r, record) && r.Alias.EqualsIgnoreCase(record.Alias.View())) return;
    written = WriteOwnRecord(f, n, record, clock);
  });
  return written;
}

Compaction UpdateAndCompactPlayers(GameDir& dir, const Clock& clock,
                                   const std::function<void(PlayerRecord&, int)>& change,
                                   const std::function<bool(const PlayerRecord&, int)>& keep,
                                   int before) {
  Compaction result;
  dir.WithExclusive(UsersFileName, [&](LockedFile& f) {
    if (!f.Exists()) return;
    result.Message = KeepCutOffRecord(f, clock);
    std::vector<PlayerRecord> kept;
    std::vector<PlayerRecord> records = Records(f.ReadAll());
    for (std::size_t i = 0; i < records.size(); ++i) {
      const int number = static_cast<int>(i + 1);
      if (change) change(records[i], number);
      if (!keep || keep(records[i], number)) {
        kept.push_back(records[i]);
      } else {
        ++result.Dropped;
        if (number < before) ++result.DroppedBefore;
      }
    }
    result.Kept = static_cast<int>(kept.size());
    f.Replace(Image(kept));
  });
  return result;
}

Compaction CompactPlayers(GameDir& dir, const Clock& clock,
                          const std::function<bool(const PlayerRecord&, int)>& keep, int before) {
  return UpdateAndCompactPlayers(dir, clock, {}, keep, before);
}

std::string UpdatePlayers(GameDir& dir, const Clock& clock,
                          const std::function<void(PlayerRecord&, int)>& change) {
  return UpdateAndCompactPlayers(dir, clock, change, {}).Message;
}

std::vector<int> RankByExperience(std::span<const PlayerRecord> players) {
  std::vector<int> order(players.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return static_cast<std::int32_t>(players[static_cast<std::size_t>(a)].Experience) >
           static_cast<std::int32_t>(players[static_cast<std::size_t>(b)].Experience);
  });
  return order;
}

std::string_view GalaxyName(int galaxy) {
  switch (galaxy) {
    case 1:
      return "Milky Way";
    case 2:
      return "Palpatine";
    case 3:
      return "Andromeda";
    default:
      return "";
  }
}

LoadedPlanet LoadPlanet(const GameDir& dir, int n) {
  constexpr std::size_t size = sizeof(PlanetRecord);
  // The catalogue is only ever replaced whole by a rename (the data tool): read with no lock.
  const std::optional<Bytes> bytes = dir.ReadUnlocked(PlanetsFileName);
  const std::string where = (dir.Root() / std::string(PlanetsFileName)).string();
  if (!bytes) throw FileError(where + " is missing: cannot load planet " + std::to_string(n));
  const std::size_t whole = bytes->size() / size;
  if (n < 1 || static_cast<std::size_t>(n) > whole)
    throw FileError(where + " holds " + std::to_string(whole) +
                    " whole planet records: cannot load planet " + std::to_string(n));
  const std::size_t at = static_cast<std::size_t>(n - 1) * size;
  LoadedPlanet loaded{FromBytes<PlanetRecord>(std::span<const char>(bytes->data() + at, size)), {}};
  loaded.GalaxyName = GalaxyName(loaded.Planet.Galaxy);
  return loaded;
}

}  // namespace skarn
