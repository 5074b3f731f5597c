#include "common/gamefiles/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "common/errors.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/names.h"
#include "common/gamefiles/refusal.h"
#include "common/gamefiles/temporaries.h"

namespace skarn {
namespace gamefiles {
namespace {

// The folder lets the file be changed but no file be added beside it (a BBS's bulletin folder may
// be set up so): no temporary can be made there, so rewriting the file where it lies, under its
// lock, is the only way left to update it. The new bytes go in before the old length is cut, so a
// crash midway leaves a mixed file but never an empty one.
void RewriteInPlace(const std::filesystem::path& target, std::string_view bytes, bool sync) {
  const int fd =
      OpenRegular(target.parent_path(), target, O_WRONLY | O_CREAT, LinkRule::WithinGame);
  if (fd < 0) Fail("cannot write", target, errno);
  try {
    WriteAll(fd, bytes, 0, target);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) Fail("cannot write", target, errno);
    if (sync) SyncFd(fd, target);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail("cannot write", target, errno);
}

}  // namespace

PreparedReplace::PreparedReplace(const std::filesystem::path& root,
                                 const std::filesystem::path& path, LinkRule links,
                                 std::string_view bytes, const GameDirOptions& options, bool sync)
    : target_(FinalTarget(root, path, links)),
      dir_(target_.parent_path().empty() ? "." : target_.parent_path()),
      options_(options),
      sync_(sync) {
  struct stat old {};
  const bool hadTarget = ::lstat(target_.c_str(), &old) == 0;
  // A rename over a pipe or a device (/dev/null, as root) would put a file in its place.
  if (hadTarget && !S_ISREG(old.st_mode)) Refuse(path, "not a regular file");
  const int fd = CreateTemporary();
  if (fd < 0) {
    inPlace_ = bytes;
    return;
  }
  try {
    if (hadTarget) ::fchmod(fd, old.st_mode & 07777);
    WriteTemporary(fd, bytes);
  } catch (...) {
    ::close(fd);
    Discard();
    throw;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    Discard();
    Fail("cannot write", temp_, err);
  }
}

int PreparedReplace::CreateTemporary() {
  static std::atomic<unsigned> counter{0};
  for (int tries = 0;; ++tries) {
    temp_ = dir_ / TemporaryName(target_.filename().string(), ::getpid(), counter++);
    const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      temp_.clear();
      return -1;
    }
    if (errno != EEXIST || tries > 100) Fail("cannot create", temp_, errno);
  }
}

void PreparedReplace::WriteTemporary(int fd, std::string_view bytes) {
  const std::size_t half = bytes.size() / 2;
  WriteAll(fd, bytes.substr(0, half), std::nullopt, temp_);
  if (options_.OnReplaceStep) options_.OnReplaceStep(ReplaceStep::TempHalfWritten);
  WriteAll(fd, bytes.substr(half), std::nullopt, temp_);
  if (sync_) SyncFd(fd, temp_);
  if (options_.OnReplaceStep) options_.OnReplaceStep(ReplaceStep::TempWritten);
}

std::optional<std::filesystem::path> PreparedReplace::Commit() {
  if (temp_.empty()) {
    RewriteInPlace(target_, inPlace_, sync_);
    return std::nullopt;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) Fail("cannot replace", target_, errno);
  temp_.clear();
  if (options_.OnReplaceStep) options_.OnReplaceStep(ReplaceStep::Renamed);
  if (!sync_) return std::nullopt;
  return dir_;
}

void PreparedReplace::Discard() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool SameBytes(const std::filesystem::path& root, const std::filesystem::path& path, LinkRule links,
               std::string_view bytes) {
  int fd = -1;
  try {
    fd = OpenRegular(root, path, O_RDONLY, links);
  } catch (const FileError&) {
    return false;  // the replace that follows tells why
  }
  if (fd < 0) return false;
  // One byte more than `bytes`, to see that the file ends there.
  std::string held(bytes.size() + 1, '\0');
  bool same = false;
  try {
    const std::size_t got = PReadUpTo(fd, 0, held.data(), held.size(), path);
    same = got == bytes.size() && std::string_view(held.data(), got) == bytes;
  } catch (const FileError&) {
    // Unreadable: the replace that follows tells why.
  }
  ::close(fd);
  return same;
}

}  // namespace gamefiles

void LockedFile::Replace(std::string_view bytes, SyncAt sync) {
  RequireExclusive("cannot replace");
  const bool now = sync == SyncAt::BeforeRename;
  gamefiles::PreparedReplace next(dir_.root_, path_, links_, bytes, dir_.options_,
                                  dir_.options_.Sync && now);
  Replaced(next.Commit());
  // The descriptor now reads the new file.
  if (!now && dir_.options_.Sync) syncFile_ = true;
}

void LockedFile::ReplaceGuarded(std::string_view name, std::string_view bytes, SyncAt sync) {
  RequireExclusive("cannot replace");
  const bool now = sync == SyncAt::BeforeRename;
  const std::filesystem::path path = dir_.PathOf(name);
  gamefiles::PreparedReplace next(dir_.root_, path, LinkRule::WithinGame, bytes, dir_.options_,
                                  dir_.options_.Sync && now);
  SyncFolderAfterUnlock(next.Commit());
  if (now || !dir_.options_.Sync) return;
  // Nobody renames over it while this lock is held: the descriptor is of the new file.
  const int fd = gamefiles::OpenRegular(dir_.root_, path, O_RDONLY, LinkRule::WithinGame);
  if (fd < 0) gamefiles::Fail("cannot open", path, errno);
  laterSyncs_.push_back({fd, path, std::string(name)});
}

void GameDir::ReplaceFile(std::string_view name, std::string_view bytes) {
  ReplaceAt(name, PathOf(name), bytes, Durability::Synced, LinkRule::WithinGame);
}

void GameDir::ReplaceAt(std::string_view key, const std::filesystem::path& path,
                        std::string_view bytes, Durability durability, LinkRule links) {
  if (durability == Durability::Derived && gamefiles::SameBytes(root_, path, links, bytes)) return;
  // Nothing here depends on what the file holds now, so the new contents are written and synced
  // before the lock is taken: the lock is held for the rename alone.
  // Only a derived file goes in unsynced: a replace leaves nothing for a later sync to take.
  gamefiles::PreparedReplace next(root_, path, links, bytes, options_,
                                  options_.Sync && durability != Durability::Derived);
  // A file made again from others (a score bulletin) is only ever renamed over whole, and read
  // nowhere under its lock: the lock would order nothing (which of two nodes' renames comes last
  // is chance either way), so the rename goes without it. A rewrite in place still takes it.
  if (durability == Durability::Derived && !next.InPlace()) {
    (void)next.Commit();
    return;
  }
  Locked(key, path, true, links, [&](LockedFile& f) { f.Replaced(next.Commit()); });
}

void GameDir::ReplaceUnlocked(std::string_view name, std::string_view bytes) {
  const std::filesystem::path path = PathOf(name);
  if (gamefiles::SameBytes(root_, path, LinkRule::WithinGame, bytes)) return;
  gamefiles::PreparedReplace next(root_, path, LinkRule::WithinGame, bytes, options_, false);
  // A rewrite in place could be read half done: without a temporary there is no replace.
  if (!next.InPlace()) (void)next.Commit();
}

std::optional<Bytes> GameDir::ReadUnlocked(std::string_view name) const {
  const LockedFile file(*this, std::string(name), PathOf(name), false, LinkRule::WithinGame);
  if (!file.Exists()) return std::nullopt;
  return file.ReadAll();
}

void GameDir::ReplaceFileAt(const std::filesystem::path& path, std::string_view bytes,
                            Durability durability) {
  // A plain name is a game file like any other and shares its lock.
  if (!path.has_parent_path() && gamefiles::IsValidName(path.string()))
    return ReplaceAt(path.string(), PathOf(path.string()), bytes, durability, LinkRule::Anywhere);
  const std::filesystem::path full = path.is_absolute() ? path : root_ / path;
  if (full.filename().empty()) throw FileError("not a file name: " + path.string());
  ReplaceAt(full.string(), full, bytes, durability, LinkRule::Anywhere);
}

}  // namespace skarn
