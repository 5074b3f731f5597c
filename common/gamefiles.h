// The game directory: the one place that opens, locks and replaces game files.
//
// Nodes share the directory and nothing else. Every operation on a file holds an advisory lock
// for that file's name: shared for a read, exclusive for anything that writes, held across the
// read and the write of a read-change-write. The locks live as one-byte ranges of a single stable
// lock file (".skarnoth.lock"), keyed by a hash of the file name, so a file that is replaced by
// rename keeps its guard, and deleted files leave nothing behind.
//
// A lock another node holds is waited for in the kernel's queue, up to the sysop's lock wait;
// past it the operation throws LockStop. Any other failure throws FileError. The disk is synced
// after a lock is let go (after the outer one, for a lock taken inside another), so other nodes
// never wait for this one's disk.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/errors.h"

namespace skarn {

// File contents as the bytes on disk (PC character set, no translation).
using Bytes = std::string;

// The moments of a replace at which a test may stop the process to prove it crash-safe.
enum class ReplaceStep { TempHalfWritten, TempWritten, Renamed };

// How much a write must survive: a power cut (fsync), or only the process (a file the game can
// make again from others, such as a score bulletin; one that already holds the bytes to write is
// left alone). WithNextSync: a power cut once this GameDir syncs a write of its own next (the news
// of an arrival, whose marks are not synced either); until then, only the process.
enum class Durability { Synced, Derived, WithNextSync };

// When a replace syncs its new contents: before the rename (a power cut leaves the old file or the
// new one), or once the lock is let go, before the caller goes on (nothing waits on this node's
// disk; a kill still leaves one whole file, but a power cut just after the rename may leave the
// name empty: only for files whose readers take an empty one for a damaged one and go on).
enum class SyncAt { BeforeRename, AfterUnlock };

struct GameDirOptions {
  std::chrono::milliseconds LockWait{9000};        // how long a held lock is waited for
  bool Sync = true;                                // fsync writes and the directory after a rename
  std::function<void(ReplaceStep)> OnReplaceStep;  // test hook, called during every replace
  std::function<void(std::string_view)> OnFileSync;  // test hook: a file's writes were synced
};

class GameDir;

// A running game's hold on its paging slot: a lock in the directory's hold file (".skarnoth.hold",
// apart from the file locks, so neither kind walks past the other in the kernel), kept while this
// object lives. The kernel drops it when the process ends, however it ends (kill -9, a power cut
// ends everything anyway), so a slot whose hold nobody has belongs to no running game, whatever
// page.dat says.
class Presence {
 public:
  Presence(Presence&& other) noexcept : fd_(other.fd_), slot_(other.slot_) { other.fd_ = -1; }
  Presence& operator=(Presence&& other) noexcept;
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;
  ~Presence();

  int Slot() const { return slot_; }

 private:
  friend class GameDir;
  Presence(int fd, int slot) : fd_(fd), slot_(slot) {}
  int fd_ = -1;
  int slot_ = 0;
};

// A watch on the game directory that becomes readable when a file is replaced (renamed in) or
// deleted there, so a node waiting for another's file sleeps until it comes. Where the kernel gives
// none (some network file systems), Fd() is -1 and the wait falls back to looking now and then.
class DirWatch {
 public:
  DirWatch(DirWatch&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirWatch(const DirWatch&) = delete;
  DirWatch& operator=(const DirWatch&) = delete;
  DirWatch& operator=(DirWatch&&) = delete;
  ~DirWatch();

  int Fd() const { return fd_; }
  // Reads away what has come, so the next wait sleeps again.
  void Drain();
  // The same; true when `name` was among the files renamed in (or events were lost).
  bool DrainArrived(std::string_view name);

 private:
  friend class GameDir;
  explicit DirWatch(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Where a symbolic link standing under a file's name may lead: only to a file inside the game
// directory for a game file's name (anyone who can write in the folder can plant one), anywhere
// for a path the sysop named (a score bulletin). Whatever it ends at must be a regular file.
enum class LinkRule { WithinGame, Anywhere };

// No game file comes near this size: a reader stops here (a file that never ends is refused).
inline constexpr std::uint64_t LargestGameFile = std::uint64_t{64} << 20;

// One game file while its lock is held; handed to the callbacks of WithShared / WithExclusive.
// The file may be missing: Exists() says so, reads see it as empty, writes create it.
class LockedFile {
 public:
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  ~LockedFile();

  const std::string& Name() const { return name_; }
  bool Exists() const { return fd_ >= 0; }
  std::uint64_t Size() const;
  Bytes ReadAll() const;
  // Exactly `size` bytes at `offset`, or nothing when the file is missing or ends before.
  std::optional<Bytes> ReadAt(std::uint64_t offset, std::size_t size) const;
  // Up to `into.size()` bytes from `offset` into the caller's buffer (a file of records read with
  // no second copy of it); gives how many. A file larger than any game file is refused.
  std::size_t ReadInto(std::uint64_t offset, std::span<char> into) const;

  // Writers; only under an exclusive lock.
  void WriteAt(std::uint64_t offset, std::string_view bytes,  // offset at most Size()
               Durability durability = Durability::Synced);
  void Append(std::string_view bytes, Durability durability = Durability::Synced);
  // Atomic: temp file, fsync, rename, fsync directory. A symbolic link is followed as far as its
  // rule allows and the file it ends at is replaced in its own folder; where that folder takes no
  // new file, the file is rewritten in place instead.
  void Replace(std::string_view bytes, SyncAt sync = SyncAt::BeforeRename);
  // Writes the file's present bytes to a new game file `name`, never over an existing one: false
  // when that name is taken.
  [[nodiscard]] bool CopyTo(std::string_view name) const;
  // Before a write that drops the damaged bytes of this file: copies it as it is to
  // "<name>.damaged-YYYYMMDD" (-HHMMSS added when that is taken, then -2, -3...). Gives the copy's
  // name; FileError when every name is taken.
  [[nodiscard]] std::string KeepAside(const DateTime& now) const;
  // Another file that this lock guards in place of its own (a message of the base under the
  // index's lock): created or replaced atomically like Replace, without taking its own lock.
  void ReplaceGuarded(std::string_view name, std::string_view bytes,
                      SyncAt sync = SyncAt::BeforeRename);

 private:
  friend class GameDir;
  LockedFile(const GameDir& dir, std::string name, std::filesystem::path path, bool exclusive,
             LinkRule links);
  void RequireExclusive(const char* what) const;
  void OpenForWriting();
  // The write itself, once the file is open for it.
  void WriteOpen(std::uint64_t offset, std::string_view bytes, Durability durability);
  // After a rename over this file (a folder to sync when the lock is let go, if any).
  void Replaced(const std::optional<std::filesystem::path>& folder);
  // A folder a rename went into, synced once when the lock is let go.
  void SyncFolderAfterUnlock(const std::optional<std::filesystem::path>& folder);
  // The fsyncs this lock's writes need, made once the lock is let go.
  void SyncAfterUnlock();
  // Takes over the fsyncs of a lock taken inside this one, for when this one is let go too.
  void AdoptSyncs(LockedFile& inner);

  // A file renamed in under this lock whose contents are synced after it.
  struct LaterSync {
    int Fd;
    std::filesystem::path Path;
    std::string Name;
  };

  const GameDir& dir_;
  std::string name_;
  std::filesystem::path path_;
  bool exclusive_;
  LinkRule links_;
  int fd_ = -1;
  mutable std::uint64_t size_ = 0;               // the file's size while the lock is held
  bool syncFile_ = false;                        // fd_ has writes to sync
  bool syncWithNext_ = false;                    // fd_ has writes for the directory's next sync
  std::vector<std::filesystem::path> syncDirs_;  // folders a rename went into
  std::vector<LaterSync> laterSyncs_;
};

// Which file a name was and how it stood: another file, size or age is another version of it.
struct FileVersion {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t Modified = -1, Changed = -1;  // nanoseconds; -1: the file was missing
  bool operator==(const FileVersion&) const = default;
};

// A game file open for reading, for OpenParsed. The game only ever replaces such a file whole (a
// new one renamed in), so what this reads is one version of it, however long it stays open.
class OpenedFile {
 public:
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile();
  // Reads up to `size` bytes at `offset` into `into`; gives how many (fewer at the file's end).
  std::size_t ReadInto(std::uint64_t offset, char* into, std::size_t size) const;
  // The file as it was opened.
  const FileVersion& Version() const { return version_; }

 private:
  friend class GameDir;
  OpenedFile(int fd, std::filesystem::path path, FileVersion version)
      : fd_(fd), path_(std::move(path)), version_(version) {}
  int fd_;
  std::filesystem::path path_;
  FileVersion version_;
};

class GameDir {
 public:
  explicit GameDir(std::filesystem::path root, GameDirOptions options = {});

  const std::filesystem::path& Root() const { return root_; }
  const GameDirOptions& Options() const { return options_; }

  // A game file that is not a regular one (or a link that leads out of the game directory) is
  // refused with a FileError that names it, wherever it is opened; Exists() calls it missing.
  bool Exists(std::string_view name) const;
  std::optional<std::uint64_t> FileSize(std::string_view name) const;

  // Whole file under a shared lock; nothing when it is missing.
  std::optional<Bytes> ReadFile(std::string_view name) const;
  // Record `index` (0-based) of `size` bytes; nothing when missing or cut short.
  std::optional<Bytes> ReadRecord(std::string_view name, std::size_t index, std::size_t size) const;
  // Writes in place (index at most the record count: one past the end appends); creates the file.
  void WriteRecord(std::string_view name, std::size_t index, std::string_view record);
  void Append(std::string_view name, std::string_view bytes);
  // Exclusive lock, read whole (nothing when missing), change() gives the new contents or declines
  // with nothing; the new contents replace the file atomically. True when the file was written.
  bool Update(std::string_view name,
              const std::function<std::optional<Bytes>(const std::optional<Bytes>&)>& change);
  void ReplaceFile(std::string_view name, std::string_view bytes);
  // A file the game only ever replaces whole by a rename (the message index, the screen index,
  // the maintenance date, the planets), read with no lock: a rename shows a reader the old file
  // or the new one, never a mix.
  std::optional<Bytes> ReadUnlocked(std::string_view name) const;
  // Such a file that can be made again from others (the screen index), replaced with no lock and
  // no sync. Where the folder takes no temporary the file is left as it is.
  void ReplaceUnlocked(std::string_view name, std::string_view bytes);
  // Reads the whole file and deletes it under one exclusive lock: nothing written meanwhile is
  // lost between the read and the delete. Nothing when it is missing.
  std::optional<Bytes> TakeFile(std::string_view name);
  // Silent on failure: false when the file was missing, stayed locked or could not be deleted.
  bool DeleteFile(std::string_view name);
  // Atomic rename within the directory, over `to` if it exists; false when `from` is missing.
  bool RenameFile(std::string_view from, std::string_view to);

  // Lower-level access for several steps under one lock. The callback must not use the
  // GameDir again for another file, with one exception: the outcome of a fight takes the locks
  // of the message base, the news log and heros.dat inside the users file's (SaveFightOutcome).
  // The users file's lock is then always the outer one and nothing takes it inside another, so
  // the order is one and no two nodes can wait for each other.
  void WithShared(std::string_view name, const std::function<void(const LockedFile&)>& use) const;
  void WithExclusive(std::string_view name, const std::function<void(LockedFile&)>& use);

  // Takes slot k's hold for the game on `node` without waiting; nothing when a running game has
  // it. Probes of holds never wait either, so they may be made inside another lock's callback.
  std::optional<Presence> ClaimPresence(int slot, int node);
  // The same for the lowest of slots 1 to `slots` that no running game holds, with one open of the
  // hold file however many are tried.
  std::optional<Presence> ClaimLowestPresence(int slots, int node);
  // The node of the running game that holds slot k; nothing when none does.
  std::optional<int> PresenceNode(int slot) const;
  // The same kind of hold on anything else a game must keep to itself for a while (a character
  // under attack), by a name; nothing when a running game has it.
  std::optional<Presence> ClaimHold(std::string_view key);
  // The same, waiting in turn for a running game to let go, up to `wait`; nothing when it did not.
  std::optional<Presence> WaitForHold(std::string_view key, std::chrono::milliseconds wait);
  bool HoldTaken(std::string_view key) const;

  DirWatch Watch() const;

  // Deletes the temporaries that replaces of processes now gone left in the game directory
  // (a node killed between writing one and renaming it), each under its file's lock; a live
  // writer's temporary is never touched. Returns how many went.
  int ClearStaleTemporaries();

  // The names of the files in the game directory, in no order, from one read of the directory.
  // Takes no lock and never waits, so it may be called inside another lock's callback.
  std::vector<std::string> ListFiles() const;

  // A file the sysop named, e.g. a score bulletin at a path of sysop.cfg; a relative path is
  // taken from the game directory. Replaced atomically under a lock; links are followed anywhere.
  void ReplaceFileAt(const std::filesystem::path& path, std::string_view bytes,
                     Durability durability = Durability::Synced);

  // A big file looked at again and again (the screen file at every screen), opened once and
  // turned into `T` by `parse`, which is handed the open file (nothing when it is missing) and may
  // keep it to read from later. Opened and parsed again only when the file on disk is another, or
  // another size or age, so a sysop's edit shows at the next look. One parse per file name.
  template <typename T>
  std::shared_ptr<const T> OpenParsed(
      std::string_view name,
      const std::function<T(std::shared_ptr<const OpenedFile>)>& parse) const {
    return std::static_pointer_cast<const T>(
        OpenParsedAny(name, [&](std::shared_ptr<const OpenedFile> file) {
          return std::static_pointer_cast<const void>(
              std::make_shared<const T>(parse(std::move(file))));
        }));
  }

 private:
  friend class LockedFile;
  class Lock;
  class LockFile;
  std::shared_ptr<LockFile> SharedLockFile() const;
  std::filesystem::path PathOf(std::string_view name) const;
  std::string PathText(std::string_view name) const;
  void Locked(std::string_view key, const std::filesystem::path& path, bool exclusive,
              LinkRule links, const std::function<void(LockedFile&)>& use) const;
  std::optional<Presence> TakeHold(std::int64_t start, std::int64_t length, int slot,
                                   std::chrono::milliseconds wait);
  // Files written WithNextSync, kept open until a sync of this GameDir's own takes them along.
  class Unsynced;
  void KeepForNextSync(int fd, const std::filesystem::path& path, const std::string& name) const;
  void SyncKept() const;
  int ProbeFd() const;
  void ReplaceAt(std::string_view key, const std::filesystem::path& path, std::string_view bytes,
                 Durability durability, LinkRule links);
  std::shared_ptr<const void> OpenParsedAny(
      std::string_view name,
      const std::function<std::shared_ptr<const void>(std::shared_ptr<const OpenedFile>)>& parse)
      const;

  // What a file was when OpenParsed last opened it.
  struct Parsed {
    FileVersion Version;
    std::shared_ptr<const void> Value;
  };

  std::filesystem::path root_;
  GameDirOptions options_;
  mutable std::map<std::string, Parsed, std::less<>> parsed_;
  mutable std::shared_ptr<const int> probe_;    // the hold file, open for probes of holds
  mutable std::shared_ptr<LockFile> lockFile_;  // open for every lock this GameDir takes
  // The two above are opened at their first use, by whichever of the process's threads comes
  // first: this makes it one of them.
  std::shared_ptr<std::mutex> opening_ = std::make_shared<std::mutex>();
  std::shared_ptr<Unsynced> unsynced_;
};

// Game text files end lines with CR LF; a lone LF is read as a line end too, and a last line
// without one still counts.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace skarn
