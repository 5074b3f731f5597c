// The locks of game files and how a node waits for one another node holds.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "common/gamefiles.h"

namespace skarn {

// An advisory lock on one byte of the directory's lock file. Open-file-description locks are
// used where the kernel has them: unlike process locks they conflict between two opens in one
// process and are not dropped when some other descriptor of the file is closed.
class GameDir::Lock {
 public:
  Lock(const GameDir& dir, std::string_view key, bool exclusive);
  ~Lock() { ::close(fd_); }  // closing releases the lock
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_ = -1;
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
