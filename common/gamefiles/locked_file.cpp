// One game file while its lock is held: its reads and writes, and the syncs they leave for after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/gamefiles.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/refusal.h"

namespace skarn {

using gamefiles::Fail;
using gamefiles::OpenRegular;

LockedFile::LockedFile(const GameDir& dir, std::string name, std::filesystem::path path,
                       bool exclusive, LinkRule links)
    : dir_(dir),
      name_(std::move(name)),
      path_(std::move(path)),
      exclusive_(exclusive),
      links_(links) {
  fd_ = OpenRegular(dir_.root_, path_, exclusive ? O_RDWR : O_RDONLY, links_, &size_);
  if (fd_ < 0 && errno != ENOENT) Fail("cannot open", path_, errno);
}

LockedFile::~LockedFile() {
  if (fd_ >= 0 && syncWithNext_) {
    try {
      dir_.KeepForNextSync(fd_, path_, name_);
    } catch (...) {
      ::close(fd_);
    }
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  for (const LaterSync& later : laterSyncs_) ::close(later.Fd);
}

// Known from the open and this lock's own writes: under the lock no other game writes the file.
std::uint64_t LockedFile::Size() const { return fd_ < 0 ? 0 : size_; }

Bytes LockedFile::ReadAll() const {
  Bytes out;
  if (fd_ < 0) return out;
  // Read straight into a buffer of the file's size, one byte more to see its end; a file that
  // grows meanwhile (a writer without our lock) is read on to its new end.
  std::size_t got = 0;
  const std::uint64_t size = Size();
  gamefiles::RefuseOversized(path_, size);
  out.resize(static_cast<std::size_t>(size) + 1);
  for (;;) {
    gamefiles::RefuseOversized(path_, got);
    if (got == out.size()) out.resize(std::min<std::size_t>(out.size() * 2, LargestGameFile + 1));
    got += gamefiles::PReadUpTo(fd_, got, out.data() + got, out.size() - got, path_, size);
    if (got < out.size()) break;  // the end came before the buffer's
  }
  out.resize(got);
  size_ = got;
  return out;
}

std::optional<Bytes> LockedFile::ReadAt(std::uint64_t offset, std::size_t size) const {
  if (fd_ < 0) return std::nullopt;
  Bytes out(size, '\0');
  if (gamefiles::PReadUpTo(fd_, offset, out.data(), size, path_) < size) return std::nullopt;
  return out;
}

std::size_t LockedFile::ReadInto(std::uint64_t offset, std::span<char> into) const {
  if (fd_ < 0) return 0;
  gamefiles::RefuseOversized(path_, size_);
  return gamefiles::PReadUpTo(fd_, offset, into.data(), into.size(), path_, size_);
}

void LockedFile::RequireExclusive(const char* what) const {
  if (!exclusive_) throw FileError(std::string(what) + " " + path_.string() + " under a read lock");
}

void LockedFile::OpenForWriting() {
  if (fd_ >= 0) return;
  fd_ = OpenRegular(dir_.root_, path_, O_RDWR | O_CREAT, links_, &size_);
  if (fd_ < 0) Fail("cannot create", path_, errno);
}

void LockedFile::WriteAt(std::uint64_t offset, std::string_view bytes, Durability durability) {
  RequireExclusive("cannot write");
  OpenForWriting();
  if (offset > Size()) throw FileError("cannot write " + path_.string() + " past its end");
  WriteOpen(offset, bytes, durability);
}

void LockedFile::Append(std::string_view bytes, Durability durability) {
  RequireExclusive("cannot write");
  OpenForWriting();
  WriteOpen(Size(), bytes, durability);
}

void LockedFile::WriteOpen(std::uint64_t offset, std::string_view bytes, Durability durability) {
  gamefiles::WriteAll(fd_, bytes, offset, path_);
  size_ = std::max(size_, offset + bytes.size());
  if (!dir_.options_.Sync) return;
  if (durability == Durability::Synced) syncFile_ = true;
  if (durability == Durability::WithNextSync) syncWithNext_ = true;
}

void LockedFile::Replaced(const std::optional<std::filesystem::path>& folder) {
  SyncFolderAfterUnlock(folder);
  // The descriptor still reads the old file: later reads under this lock see the new one.
  if (fd_ >= 0) ::close(fd_);
  syncFile_ = false;
  syncWithNext_ = false;
  fd_ = OpenRegular(dir_.root_, path_, O_RDWR, links_, &size_);
  if (fd_ < 0) Fail("cannot open", path_, errno);
}

void LockedFile::SyncFolderAfterUnlock(const std::optional<std::filesystem::path>& folder) {
  // Two renames into one folder (a message and the index naming it) need one sync of it.
  if (folder && std::find(syncDirs_.begin(), syncDirs_.end(), *folder) == syncDirs_.end())
    syncDirs_.push_back(*folder);
}

void LockedFile::SyncAfterUnlock() {
  // Writes left for this directory's next sync go with this one.
  if ((syncFile_ && fd_ >= 0) || !laterSyncs_.empty() || !syncDirs_.empty()) dir_.SyncKept();
  if (syncFile_ && fd_ >= 0) {
    syncWithNext_ = false;
    gamefiles::SyncFd(fd_, path_);
    if (dir_.options_.OnFileSync) dir_.options_.OnFileSync(name_);
  }
  syncFile_ = false;
  while (!laterSyncs_.empty()) {
    const LaterSync later = laterSyncs_.back();
    laterSyncs_.pop_back();
    try {
      gamefiles::SyncFd(later.Fd, later.Path);
    } catch (...) {
      ::close(later.Fd);
      throw;
    }
    ::close(later.Fd);
    if (dir_.options_.OnFileSync) dir_.options_.OnFileSync(later.Name);
  }
  for (const std::filesystem::path& folder : syncDirs_) gamefiles::SyncDirectory(folder);
  syncDirs_.clear();
}

void LockedFile::AdoptSyncs(LockedFile& inner) {
  if (inner.syncFile_ && inner.fd_ >= 0) {
    const int fd = ::fcntl(inner.fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) Fail("cannot sync", inner.path_, errno);
    laterSyncs_.push_back({fd, inner.path_, inner.name_});
    inner.syncWithNext_ = false;
  }
  inner.syncFile_ = false;
  for (LaterSync& later : inner.laterSyncs_) laterSyncs_.push_back(later);
  inner.laterSyncs_.clear();
  for (const std::filesystem::path& folder : inner.syncDirs_) SyncFolderAfterUnlock(folder);
  inner.syncDirs_.clear();
}

}  // namespace skarn
