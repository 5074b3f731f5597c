// The watch on the game directory that wakes a node waiting for another's file.
#include <sys/inotify.h>
#include <unistd.h>

#include "common/gamefiles.h"

namespace skarn {

DirWatch::~DirWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void DirWatch::Drain() {
  if (fd_ < 0) return;
  char buffer[4096];
  while (::read(fd_, buffer, sizeof buffer) > 0) {
  }
}

DirWatch GameDir::Watch() const {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return DirWatch(-1);
  // Files come by rename and go by unlink; writes in place (the lock file's among them, at
  // every lock) would wake a waiting node for nothing.
  if (::inotify_add_watch(fd, root_.c_str(), IN_MOVED_TO | IN_DELETE) < 0) {
    ::close(fd);
    return DirWatch(-1);
  }
  return DirWatch(fd);
}

}  // namespace skarn
