// The watch on the game directory that wakes a node waiting for another's file.
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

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

bool DirWatch::DrainArrived(std::string_view name) {
  if (fd_ < 0) return false;
  bool arrived = false;
  alignas(inotify_event) char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* text = buffer + at + sizeof event;
      const std::string_view named(text, event.len ? ::strnlen(text, event.len) : 0);
      if ((event.mask & IN_Q_OVERFLOW) || ((event.mask & IN_MOVED_TO) && named == name))
        arrived = true;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return arrived;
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
