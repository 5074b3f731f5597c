#include "common/testing/held_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "common/gamefiles.h"

namespace skarn::testing {

namespace {

// Takes the lock, calls `locked`, then holds it until `wait` returns.
void Hold(const std::filesystem::path& gameDir, const std::string& name,
          const std::function<void()>& locked, const std::function<void()>& wait) {
  GameDir dir(gameDir);
  dir.WithExclusive(name, [&](LockedFile&) {
    locked();
    wait();
  });
}

}  // namespace

HeldLock::HeldLock(const std::filesystem::path& gameDir, std::string name, Holder holder)
    : holder_(holder) {
  if (holder == Holder::Thread) {
    std::promise<void> locked;
    std::future<void> isLocked = locked.get_future();
    std::shared_future<void> released = release_.get_future().share();
    thread_ = std::thread([gameDir, name, released, locked = std::move(locked)]() mutable {
      bool told = false;
      try {
        Hold(
            gameDir, name,
            [&] {
              locked.set_value();
              told = true;
            },
            [&] { released.wait(); });
      } catch (...) {
        if (!told) locked.set_exception(std::current_exception());
      }
    });
    try {
      isLocked.get();
    } catch (...) {
      thread_.join();
      throw;
    }
    return;
  }

  int ready[2], release[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  if (::pipe(release) != 0) throw std::runtime_error("pipe");
  child_ = ::fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    try {
      Hold(
          gameDir, name,
          [&] {
            const char c = 'r';
            (void)!::write(ready[1], &c, 1);
          },
          [&] {
            char c;
            (void)!::read(release[0], &c, 1);
          });
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  releaseFd_ = release[1];
  char c;
  const bool locked = ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (!locked) {
    Release();
    throw std::runtime_error("the holding process could not take the lock on " + name);
  }
}

HeldLock::~HeldLock() { Release(); }

void HeldLock::Release() {
  if (holder_ == Holder::Thread) {
    if (!thread_.joinable()) return;
    release_.set_value();
    thread_.join();
    return;
  }
  if (child_ < 0) return;
  ::close(releaseFd_);  // the child's read returns: it lets go and ends
  int status = 0;
  ::waitpid(child_, &status, 0);
  child_ = -1;
}

}  // namespace skarn::testing
