// The locks of game files and how a node waits for one another node holds.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "common/gamefiles.h"

namespace skarn {

// The directory's lock file, opened once for every lock a GameDir takes (an open and a close a
// lock cost a login a fifth of its system calls). Locks of one open never conflict with each
// other, so the uses within this process are kept apart here first: a byte is taken from the
// kernel by its first user in the process and given back by its last, and a use that conflicts
// with another of this process waits for it here, up to the same deadline.
class GameDir::LockFile {
 public:
  explicit LockFile(const std::filesystem::path& path);
  ~LockFile() { ::close(fd_); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Opened by this process (a child of a fork must open its own: it would share the locks).
  bool Ours() const;
  // False when the lock was not had by `deadline`.
  bool Take(std::uint64_t offset, bool exclusive, std::chrono::steady_clock::time_point deadline,
            const std::filesystem::path& what);
  void Give(std::uint64_t offset);

 private:
  struct Use {
    int holders = 0;
    bool exclusive = false;
    bool taking = false;  // its first user is getting it from the kernel
  };
  bool TakeFromKernel(std::uint64_t offset, bool exclusive,
                      std::chrono::steady_clock::time_point deadline,
                      const std::filesystem::path& what);

  std::filesystem::path path_;
  int fd_ = -1;
  bool writable_ = true;
  int openError_ = 0;  // why it could not be opened for writing
  unsigned forks_;     // the process's forks when it was opened
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unordered_map<std::uint64_t, Use> uses_;  // never erased: waiters hold references
};

// An advisory lock on one byte of the directory's lock file, held while this object lives.
// Open-file-description locks are used where the kernel has them: unlike process locks they are
// not dropped when some other descriptor of the file is closed.
class GameDir::Lock {
 public:
  Lock(const GameDir& dir, std::string_view key, bool exclusive);
  ~Lock() { file_->Give(offset_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::shared_ptr<LockFile> file_;
  std::uint64_t offset_;
};

namespace gamefiles {

// A write lock (or read lock) on `length` bytes from `start`.
inline struct flock ByteRange(bool exclusive, off_t start, off_t length) {
  struct flock fl {};
  fl.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  return fl;
}

// The errors of a lock that another open holds.
inline bool HeldElsewhere(int err) { return err == EAGAIN || err == EACCES; }

// Waits in the kernel's queue, so the waiting nodes are woken the moment the holder lets go
// instead of by the luck of their next look. False when the wait ran out.
bool WaitInTurn(int fd, struct flock& fl, std::chrono::milliseconds wait,
                const std::filesystem::path& path);

}  // namespace gamefiles
}  // namespace skarn
