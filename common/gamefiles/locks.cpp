#include "common/gamefiles/locks.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "common/errors.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/names.h"

namespace skarn {
namespace gamefiles {
namespace {

// The signal that ends a lock wait at its deadline. It does nothing but interrupt the wait, so it
// is installed without SA_RESTART.
int LockTimerSignal() { return SIGRTMIN + 4; }

extern "C" void IgnoreLockTimer(int) {}

void InstallLockTimerHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_handler = IgnoreLockTimer;
    sigemptyset(&sa.sa_mask);
    ::sigaction(LockTimerSignal(), &sa, nullptr);
  });
}

// A timer of the calling thread's own that fires at a deadline and then now and then after it:
// should its first signal come just before the wait begins, the next one still ends the wait.
class WaitTimer {
 public:
  explicit WaitTimer(std::chrono::milliseconds wait) {
    InstallLockTimerHandler();
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = LockTimerSignal();
    ev._sigev_un._tid = static_cast<pid_t>(::gettid());  // glibc names no field for it
    if (::timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0)
      Fail("cannot time a lock wait", "", errno);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, LockTimerSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &set, &oldMask_);
    Arm(wait);
  }
  WaitTimer(const WaitTimer&) = delete;
  WaitTimer& operator=(const WaitTimer&) = delete;
  ~WaitTimer() {
    ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
  void Arm(std::chrono::milliseconds wait) {
    itimerspec spec{};
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(wait);
    spec.it_value.tv_sec = whole.count();
    spec.it_value.tv_nsec =
        std::chrono::duration_cast<std::chrono::nanoseconds>(wait - whole).count();
    spec.it_interval.tv_nsec = 20'000'000;
    ::timer_settime(timer_, 0, &spec, nullptr);
  }

  timer_t timer_{};
  sigset_t oldMask_{};
};

// Sets the lock `fl` on `fd`, waiting in the kernel's queue or not.
bool SetLock(int fd, struct flock& fl, bool wait) {
  static std::atomic<bool> ofdMissing{false};
  if (!ofdMissing) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINVAL) return false;
    ofdMissing = true;
  }
  return ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) == 0;
}

}  // namespace

bool WaitInTurn(int fd, struct flock& fl, std::chrono::milliseconds wait,
                const std::filesystem::path& path) {
  if (wait <= std::chrono::milliseconds::zero()) return false;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  WaitTimer timer(wait);
  for (;;) {
    if (SetLock(fd, fl, true)) return true;
    const int err = errno;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (err == EINTR) continue;
    // Process locks (a kernel without OFD locks) may call two renames' waits a deadlock;
    // the locks are taken in one order, so a moment later it is gone.
    if (err == EDEADLK) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    Fail("cannot lock", path, err);
  }
}

}  // namespace gamefiles

namespace {

// Counted in the child at every fork, so a lock file knows it was opened in another process
// without a system call at every lock.
std::atomic<unsigned> forksSeen{0};

extern "C" void CountFork() { forksSeen.fetch_add(1, std::memory_order_relaxed); }

unsigned Forks() {
  static std::once_flag once;
  std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, CountFork); });
  return forksSeen.load(std::memory_order_relaxed);
}

}  // namespace

bool GameDir::LockFile::Ours() const { return forks_ == Forks(); }

GameDir::LockFile::LockFile(const std::filesystem::path& path) : path_(path), forks_(Forks()) {
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  // A game directory the game may only read still takes shared locks.
  openError_ = errno;
  writable_ = false;
  fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd_ < 0) gamefiles::Fail("cannot open lock file", path, openError_);
}

bool GameDir::LockFile::Take(std::uint64_t offset, bool exclusive,
                             std::chrono::steady_clock::time_point deadline,
                             const std::filesystem::path& what) {
  if (exclusive && !writable_) gamefiles::Fail("cannot open lock file", path_, openError_);
  std::unique_lock<std::mutex> guard(mutex_);
  Use& use = uses_[offset];
  const auto free = [&] {
    return !use.taking && (use.holders == 0 || (!exclusive && !use.exclusive));
  };
  if (!changed_.wait_until(guard, deadline, free)) return false;
  if (use.holders > 0) {  // shared beside shared: the kernel's lock is already this process's
    ++use.holders;
    return true;
  }
  use.taking = true;
  guard.unlock();
  bool taken = false;
  try {
    taken = TakeFromKernel(offset, exclusive, deadline, what);
  } catch (...) {
    guard.lock();
    use.taking = false;
    changed_.notify_all();
    throw;
  }
  guard.lock();
  use.taking = false;
  if (taken) {
    use.holders = 1;
    use.exclusive = exclusive;
  }
  changed_.notify_all();
  return taken;
}

bool GameDir::LockFile::TakeFromKernel(std::uint64_t offset, bool exclusive,
                                       std::chrono::steady_clock::time_point deadline,
                                       const std::filesystem::path& what) {
  struct flock fl = gamefiles::ByteRange(exclusive, static_cast<off_t>(offset), 1);
  if (gamefiles::SetLock(fd_, fl, false)) return true;
  const int err = errno;
  if (!gamefiles::HeldElsewhere(err)) gamefiles::Fail("cannot lock", what, err);
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return gamefiles::WaitInTurn(fd_, fl, left, what);
}

void GameDir::LockFile::Give(std::uint64_t offset) {
  const std::lock_guard<std::mutex> guard(mutex_);
  Use& use = uses_[offset];
  if (--use.holders > 0) return;
  struct flock fl = gamefiles::ByteRange(false, static_cast<off_t>(offset), 1);
  fl.l_type = F_UNLCK;
  // Letting go never waits; should it fail, closing the lock file when the GameDir goes still
  // lets go.
  (void)gamefiles::SetLock(fd_, fl, false);
  changed_.notify_all();
}

std::shared_ptr<GameDir::LockFile> GameDir::SharedLockFile() const {
  const std::lock_guard<std::mutex> guard(*opening_);
  if (!lockFile_ || !lockFile_->Ours())
    lockFile_ = std::make_shared<LockFile>(root_ / gamefiles::kLockFileName);
  return lockFile_;
}

GameDir::Lock::Lock(const GameDir& dir, std::string_view key, bool exclusive)
    : file_(dir.SharedLockFile()), offset_(gamefiles::LockOffset(key)) {
  const auto deadline = std::chrono::steady_clock::now() + dir.options_.LockWait;
  if (!file_->Take(offset_, exclusive, deadline, dir.root_ / std::string(key)))
    throw LockStop(std::string(key));
}

}  // namespace skarn
