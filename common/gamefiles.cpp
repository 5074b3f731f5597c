#include "common/gamefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace skarn {
namespace {

constexpr const char* kLockFileName = ".skarnoth.lock";
// The holds of running games (slots, characters under attack, the day's maintenance) live in a
// file of their own: every lock of a game file would otherwise walk past a hundred holds in the
// kernel's list, and every probe of a hold past every file lock.
constexpr const char* kHoldFileName = ".skarnoth.hold";

std::string ErrnoText(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw FileError(what + " " + path.string() + ": " + ErrnoText(err));
}

// FNV-1a, spelled out so every build and every node picks the same byte for a name.
std::uint64_t LockOffset(std::string_view key) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h & ((1ULL << 62) - 1);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void PWriteAll(int fd, const char* data, std::size_t size, std::uint64_t offset,
               const std::filesystem::path& path) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
}

void SyncFd(int fd, const std::filesystem::path& path) {
  if (::fsync(fd) != 0) Fail("cannot sync", path, errno);
}

void SyncDirectory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open directory", dir, errno);
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0) Fail("cannot sync directory", dir, err);
}

bool IsValidName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name != kLockFileName && name != kHoldFileName;
}

// A temporary is named after the file it replaces and the process writing it, so that a start-up
// can tell one left by a killed node (its process is gone) from one being written right now.
std::string TemporaryName(const std::string& file, long pid, unsigned n) {
  return "." + file + "." + std::to_string(pid) + "." + std::to_string(n) + ".tmp";
}

struct Temporary {
  std::string File;  // the name it would have replaced
  long Pid = 0;      // the process that made it
};

bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The file and the process a name made by TemporaryName tells of; nothing for any other name.
std::optional<Temporary> ParseTemporaryName(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - 4);
  const std::size_t nDot = rest.rfind('.');
  if (nDot == std::string_view::npos || !AllDigits(rest.substr(nDot + 1))) return std::nullopt;
  rest = rest.substr(0, nDot);
  const std::size_t pidDot = rest.rfind('.');
  if (pidDot == std::string_view::npos || !AllDigits(rest.substr(pidDot + 1))) return std::nullopt;
  Temporary t;
  t.File = std::string(rest.substr(0, pidDot));
  t.Pid = std::stol(std::string(rest.substr(pidDot + 1)));
  if (t.Pid < 1 || t.Pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return t;
}

// The file a replace must write. A symbolic link (a bulletin the sysop linked into the BBS's own
// folder) is followed to its last target: replacing the link itself would cut it, and the other
// side would go on showing the old file.
std::filesystem::path FinalTarget(const std::filesystem::path& path) {
  std::filesystem::path at = path;
  std::error_code ec;
  for (int hops = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec)); ++hops) {
    if (hops == 40) Fail("cannot follow the links of", path, ELOOP);
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) Fail("cannot read link", at, ec.value());
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

// The folder lets the file be changed but no file be added beside it (a BBS's bulletin folder may
// be set up so): no temporary can be made there, so rewriting the file where it lies, under its
// lock, is the only way left to update it. The new bytes go in before the old length is cut, so a
// crash midway leaves a mixed file but never an empty one.
void RewriteInPlace(const std::filesystem::path& target, std::string_view bytes, bool sync) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot write", target, errno);
  try {
    PWriteAll(fd, bytes.data(), bytes.size(), 0, target);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) Fail("cannot write", target, errno);
    if (sync) SyncFd(fd, target);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail("cannot write", target, errno);
}

// The new contents of a file, written to a fresh temporary beside the file `path` names (through
// any links) and synced, waiting to be renamed over it. A temporary that is never put in place is
// removed again.
class PreparedReplace {
 public:
  PreparedReplace(const std::filesystem::path& path, std::string_view bytes,
                  const GameDirOptions& options, bool sync)
      : target_(FinalTarget(path)),
        dir_(target_.parent_path().empty() ? "." : target_.parent_path()),
        options_(options),
        sync_(sync) {
    static std::atomic<unsigned> counter{0};
    struct stat old {};
    const bool hadTarget = ::stat(target_.c_str(), &old) == 0;
    int fd = -1;
    for (int tries = 0; fd < 0; ++tries) {
      temp_ = dir_ / TemporaryName(target_.filename().string(), ::getpid(), counter++);
      fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) break;
      if (errno == EACCES || errno == EPERM || errno == EROFS) {
        temp_.clear();
        inPlace_ = bytes;
        return;
      }
      if (errno != EEXIST || tries > 100) Fail("cannot create", temp_, errno);
    }
    try {
      if (hadTarget) ::fchmod(fd, old.st_mode & 07777);
      const std::size_t half = bytes.size() / 2;
      WriteAll(fd, bytes.data(), half, temp_);
      if (options.OnReplaceStep) options.OnReplaceStep(ReplaceStep::TempHalfWritten);
      WriteAll(fd, bytes.data() + half, bytes.size() - half, temp_);
      if (sync_) SyncFd(fd, temp_);
      if (options.OnReplaceStep) options.OnReplaceStep(ReplaceStep::TempWritten);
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
  PreparedReplace(const PreparedReplace&) = delete;
  PreparedReplace& operator=(const PreparedReplace&) = delete;
  ~PreparedReplace() { Discard(); }

  // Under the file's exclusive lock: the new contents take the old one's place. Gives the folder
  // whose entry changed, to be synced once the lock is let go; nothing when none needs it.
  std::optional<std::filesystem::path> Commit() {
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

 private:
  void Discard() {
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
  }

  std::filesystem::path target_;
  std::filesystem::path dir_;
  std::filesystem::path temp_;  // empty: the folder takes no new file, or already renamed
  std::string inPlace_;         // the bytes for a rewrite in place
  const GameDirOptions& options_;
  bool sync_;
};

// Whether the file holds exactly `bytes`. Read without a lock: a file replaced by rename is seen
// whole, old or new, and a file seen half-way through a rewrite in place differs anyway.
bool SameBytes(const std::filesystem::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string held(bytes.size() + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, held.data() + got, held.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == held.size()) break;
  }
  ::close(fd);
  return got == bytes.size() && std::string_view(held.data(), got) == bytes;
}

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
    itimerspec spec{};
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(wait);
    spec.it_value.tv_sec = whole.count();
    spec.it_value.tv_nsec =
        std::chrono::duration_cast<std::chrono::nanoseconds>(wait - whole).count();
    spec.it_interval.tv_nsec = 20'000'000;
    ::timer_settime(timer_, 0, &spec, nullptr);
  }
  WaitTimer(const WaitTimer&) = delete;
  WaitTimer& operator=(const WaitTimer&) = delete;
  ~WaitTimer() {
    ::timer_delete(timer_);
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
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

// Waits in the kernel's queue, so the waiting nodes are woken the moment the holder lets go
// instead of by the luck of their next look. False when the wait ran out.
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

}  // namespace

// An advisory lock on one byte of the directory's lock file. Open-file-description locks are
// used where the kernel has them: unlike process locks they conflict between two opens in one
// process and are not dropped when some other descriptor of the file is closed.
class GameDir::Lock {
 public:
  Lock(const GameDir& dir, std::string_view key, bool exclusive) {
    const std::filesystem::path path = dir.root_ / kLockFileName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0 && !exclusive) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open lock file", path, errno);

    struct flock fl {};
    fl.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(LockOffset(key));
    fl.l_len = 1;
    if (!SetLock(fd_, fl, false)) {
      const int err = errno;
      if (err != EAGAIN && err != EACCES) {
        ::close(fd_);
        Fail("cannot lock", dir.root_ / std::string(key), err);
      }
      if (!WaitInTurn(fd_, fl, dir.options_.LockWait, dir.root_ / std::string(key))) {
        ::close(fd_);
        throw LockStop(std::string(key));
      }
    }
  }
  ~Lock() { ::close(fd_); }  // closing releases the lock
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  int fd_ = -1;
};

// Holds live far above the bytes of the file locks (a name's byte is below 2^62), one stretch per
// slot. A hold covers as many bytes as its node number, so a probe that meets it can name the
// node.
constexpr off_t kPresenceBase = off_t{1} << 62;
constexpr off_t kPresenceStride = 1 << 16;

Presence& Presence::operator=(Presence&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    slot_ = other.slot_;
    other.fd_ = -1;
  }
  return *this;
}

Presence::~Presence() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the hold
}

namespace {

// Other holds live above the slots' stretches, at a hash of their name.
constexpr off_t kHoldBase = kPresenceBase + (off_t{1} << 40);

// The length of the hold another game has at `start`, looked at through `fd`, an open of the lock
// file that holds nothing itself; nothing when none has one.
std::optional<off_t> ProbeHold(int fd, const std::filesystem::path& root, off_t start) {
  if (fd < 0) return std::nullopt;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
    Fail("cannot probe a hold in", root / kHoldFileName, errno);
  if (fl.l_type == F_UNLCK) return std::nullopt;
  return fl.l_len;
}

off_t HoldStart(std::string_view key) {
  return kHoldBase + static_cast<off_t>(LockOffset(key) & ((std::uint64_t{1} << 40) - 1));
}

}  // namespace

std::optional<Presence> GameDir::TakeHold(std::int64_t start, std::int64_t length, int slot,
                                          std::chrono::milliseconds wait) {
  const std::filesystem::path lockFile = root_ / kHoldFileName;
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open hold file", lockFile, errno);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Presence(fd, slot);
  const int err = errno;
  if ((err == EAGAIN || err == EACCES) && WaitInTurn(fd, fl, wait, lockFile))
    return Presence(fd, slot);
  ::close(fd);
  if (err == EAGAIN || err == EACCES) return std::nullopt;
  Fail("cannot take a hold in", lockFile, err);
}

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

int GameDir::ProbeFd() const {
  // Kept open: a login looks at every slot's and every online player's hold, and a probe takes no
  // lock, so one open serves them all.
  if (!probe_) {
    const std::filesystem::path holdFile = root_ / kHoldFileName;
    // Looking makes nothing: no hold file yet means nobody holds anything.
    const int fd = ::open(holdFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return -1;
    if (fd < 0) Fail("cannot open hold file", holdFile, errno);
    probe_ = std::shared_ptr<const int>(new int(fd), [](const int* p) {
      ::close(*p);
      delete p;
    });
  }
  return *probe_;
}

std::optional<Presence> GameDir::ClaimPresence(int slot, int node) {
  return TakeHold(kPresenceBase + slot * kPresenceStride,
                  std::clamp<off_t>(node, 1, kPresenceStride - 1), slot,
                  std::chrono::milliseconds::zero());
}

std::optional<int> GameDir::PresenceNode(int slot) const {
  const std::optional<off_t> length =
      ProbeHold(ProbeFd(), root_, kPresenceBase + slot * kPresenceStride);
  if (!length) return std::nullopt;
  return static_cast<int>(*length);
}

std::optional<Presence> GameDir::ClaimHold(std::string_view key) {
  return TakeHold(HoldStart(key), 1, 0, std::chrono::milliseconds::zero());
}

std::optional<Presence> GameDir::WaitForHold(std::string_view key, std::chrono::milliseconds wait) {
  return TakeHold(HoldStart(key), 1, 0, wait);
}

bool GameDir::HoldTaken(std::string_view key) const {
  return ProbeHold(ProbeFd(), root_, HoldStart(key)).has_value();
}

LockedFile::LockedFile(const GameDir& dir, std::string name, std::filesystem::path path,
                       bool exclusive)
    : dir_(dir), name_(std::move(name)), path_(std::move(path)), exclusive_(exclusive) {
  fd_ = ::open(path_.c_str(), (exclusive ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd_ < 0 && errno != ENOENT) Fail("cannot open", path_, errno);
}

LockedFile::~LockedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::uint64_t LockedFile::Size() const {
  if (fd_ < 0) return 0;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) Fail("cannot read size of", path_, errno);
  return static_cast<std::uint64_t>(st.st_size);
}

Bytes LockedFile::ReadAll() const {
  Bytes out;
  if (fd_ < 0) return out;
  // Read straight into a buffer of the file's size, one byte more to see its end; a file that
  // grows meanwhile (a writer without our lock) is read on to its new end.
  std::size_t got = 0;
  out.resize(static_cast<std::size_t>(Size()) + 1);
  for (;;) {
    if (got == out.size()) out.resize(out.size() * 2);
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path_, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return out;
}

std::optional<Bytes> LockedFile::ReadAt(std::uint64_t offset, std::size_t size) const {
  if (fd_ < 0) return std::nullopt;
  Bytes out(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = ::pread(fd_, out.data() + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path_, errno);
    }
    if (n == 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return out;
}

void LockedFile::RequireExclusive(const char* what) const {
  if (!exclusive_) throw FileError(std::string(what) + " " + path_.string() + " under a read lock");
}

void LockedFile::OpenForWriting() {
  if (fd_ >= 0) return;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) Fail("cannot create", path_, errno);
}

void LockedFile::WriteAt(std::uint64_t offset, std::string_view bytes, Durability durability) {
  RequireExclusive("cannot write");
  OpenForWriting();
  if (offset > Size()) throw FileError("cannot write " + path_.string() + " past its end");
  PWriteAll(fd_, bytes.data(), bytes.size(), offset, path_);
  if (durability == Durability::Synced && dir_.options_.Sync) syncFile_ = true;
}

void LockedFile::Append(std::string_view bytes) { WriteAt(Size(), bytes); }

void LockedFile::Replace(std::string_view bytes) {
  RequireExclusive("cannot replace");
  PreparedReplace next(path_, bytes, dir_.options_, dir_.options_.Sync);
  Replaced(next.Commit());
}

void LockedFile::Replaced(const std::optional<std::filesystem::path>& folder) {
  if (folder) syncDirs_.push_back(*folder);
  // The descriptor still reads the old file: later reads under this lock see the new one.
  if (fd_ >= 0) ::close(fd_);
  syncFile_ = false;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) Fail("cannot open", path_, errno);
}

void LockedFile::SyncAfterUnlock() {
  if (syncFile_ && fd_ >= 0) SyncFd(fd_, path_);
  syncFile_ = false;
  for (const std::filesystem::path& folder : syncDirs_) SyncDirectory(folder);
  syncDirs_.clear();
}

bool LockedFile::CopyTo(std::string_view name) const {
  RequireExclusive("cannot copy");
  const std::filesystem::path copy = dir_.PathOf(name);
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail("cannot create", copy, errno);
  }
  try {
    const Bytes bytes = ReadAll();
    WriteAll(fd, bytes.data(), bytes.size(), copy);
    if (dir_.options_.Sync) SyncFd(fd, copy);
  } catch (...) {
    ::close(fd);
    ::unlink(copy.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(copy.c_str());
    Fail("cannot write", copy, err);
  }
  if (dir_.options_.Sync) SyncDirectory(dir_.root_);
  return true;
}

void LockedFile::ReplaceGuarded(std::string_view name, std::string_view bytes) {
  RequireExclusive("cannot replace");
  PreparedReplace next(dir_.PathOf(name), bytes, dir_.options_, dir_.options_.Sync);
  if (const std::optional<std::filesystem::path> folder = next.Commit())
    syncDirs_.push_back(*folder);
}

GameDir::GameDir(std::filesystem::path root, GameDirOptions options)
    : root_(std::move(root)), options_(std::move(options)) {
  if (root_.empty()) root_ = ".";
}

std::filesystem::path GameDir::PathOf(std::string_view name) const {
  if (!IsValidName(name)) throw FileError("not a game file name: \"" + std::string(name) + "\"");
  return root_ / std::string(name);
}

void GameDir::Locked(std::string_view key, const std::filesystem::path& path, bool exclusive,
                     const std::function<void(LockedFile&)>& use) const {
  std::optional<Lock> lock(std::in_place, *this, key, exclusive);
  LockedFile file(*this, std::string(key), path, exclusive);
  use(file);
  lock.reset();  // the others go on while this node waits for its disk
  file.SyncAfterUnlock();
}

bool GameDir::Exists(std::string_view name) const {
  struct stat st {};
  return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> GameDir::FileSize(std::string_view name) const {
  struct stat st {};
  if (::stat(PathOf(name).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

void GameDir::WithShared(std::string_view name,
                         const std::function<void(const LockedFile&)>& use) const {
  Locked(name, PathOf(name), false, [&](LockedFile& f) { use(f); });
}

void GameDir::WithExclusive(std::string_view name, const std::function<void(LockedFile&)>& use) {
  Locked(name, PathOf(name), true, use);
}

std::optional<Bytes> GameDir::ReadFile(std::string_view name) const {
  std::optional<Bytes> out;
  WithShared(name, [&](const LockedFile& f) {
    if (f.Exists()) out = f.ReadAll();
  });
  return out;
}

std::optional<Bytes> GameDir::ReadRecord(std::string_view name, std::size_t index,
                                         std::size_t size) const {
  std::optional<Bytes> out;
  WithShared(name, [&](const LockedFile& f) {
    out = f.ReadAt(static_cast<std::uint64_t>(index) * size, size);
  });
  return out;
}

void GameDir::WriteRecord(std::string_view name, std::size_t index, std::string_view record) {
  WithExclusive(name, [&](LockedFile& f) {
    f.WriteAt(static_cast<std::uint64_t>(index) * record.size(), record);
  });
}

void GameDir::Append(std::string_view name, std::string_view bytes) {
  WithExclusive(name, [&](LockedFile& f) { f.Append(bytes); });
}

bool GameDir::Update(
    std::string_view name,
    const std::function<std::optional<Bytes>(const std::optional<Bytes>&)>& change) {
  bool written = false;
  WithExclusive(name, [&](LockedFile& f) {
    std::optional<Bytes> old;
    if (f.Exists()) old = f.ReadAll();
    std::optional<Bytes> next = change(old);
    if (!next) return;
    f.Replace(*next);
    written = true;
  });
  return written;
}

void GameDir::ReplaceFile(std::string_view name, std::string_view bytes) {
  ReplaceAt(name, PathOf(name), bytes, Durability::Synced);
}

void GameDir::ReplaceAt(std::string_view key, const std::filesystem::path& path,
                        std::string_view bytes, Durability durability) {
  if (durability == Durability::Derived && SameBytes(path, bytes)) return;
  // Nothing here depends on what the file holds now, so the new contents are written and synced
  // before the lock is taken: the lock is held for the rename alone.
  PreparedReplace next(path, bytes, options_, options_.Sync && durability == Durability::Synced);
  Locked(key, path, true, [&](LockedFile& f) { f.Replaced(next.Commit()); });
}

std::optional<Bytes> GameDir::TakeFile(std::string_view name) {
  const std::filesystem::path path = PathOf(name);
  // Looked for at every menu pass and nearly always missing: no lock for what is not there. One
  // that comes just after this look is taken at the next.
  if (!Exists(name)) return std::nullopt;
  std::optional<Bytes> taken;
  WithExclusive(name, [&](LockedFile& f) {
    if (!f.Exists()) return;
    taken = f.ReadAll();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("cannot delete", path, errno);
  });
  return taken;
}

bool GameDir::DeleteFile(std::string_view name) {
  const std::filesystem::path path = PathOf(name);
  if (!Exists(name)) return false;  // as TakeFile: no lock for what is not there
  bool deleted = false;
  try {
    Locked(name, path, true, [&](LockedFile&) { deleted = ::unlink(path.c_str()) == 0; });
  } catch (const LockStop&) {
    return false;
  }
  return deleted;
}

bool GameDir::RenameFile(std::string_view from, std::string_view to) {
  const std::filesystem::path fromPath = PathOf(from);
  const std::filesystem::path toPath = PathOf(to);
  // Both names locked, always in the same order, so two nodes renaming cannot deadlock.
  std::string_view first = from, second = to;
  if (LockOffset(second) < LockOffset(first)) std::swap(first, second);
  bool renamed = false;
  {
    Lock a(*this, first, true);
    std::optional<Lock> b;
    if (LockOffset(first) != LockOffset(second)) b.emplace(*this, second, true);
    if (::rename(fromPath.c_str(), toPath.c_str()) == 0) {
      renamed = true;
    } else if (errno != ENOENT) {
      Fail("cannot rename", fromPath, errno);
    }
  }
  if (renamed && options_.Sync) SyncDirectory(root_);
  return renamed;
}

std::vector<std::string> GameDir::ListFiles() const {
  DIR* d = ::opendir(root_.c_str());
  if (!d) Fail("cannot list", root_, errno);
  std::vector<std::string> names;
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) {
      err = errno;
      break;
    }
    // The type is only known without a stat on most file systems; an unknown one is kept.
    if (e->d_type == DT_DIR) continue;
    const std::string_view name = e->d_name;
    if (name == "." || name == ".." || name == kLockFileName || name == kHoldFileName) continue;
    names.emplace_back(name);
  }
  ::closedir(d);
  if (err != 0) Fail("cannot list", root_, err);
  return names;
}

void GameDir::ReplaceFileAt(const std::filesystem::path& path, std::string_view bytes,
                            Durability durability) {
  // A plain name is a game file like any other and shares its lock.
  if (!path.has_parent_path() && IsValidName(path.string()))
    return ReplaceAt(path.string(), PathOf(path.string()), bytes, durability);
  const std::filesystem::path full = path.is_absolute() ? path : root_ / path;
  if (full.filename().empty()) throw FileError("not a file name: " + path.string());
  ReplaceAt(full.string(), full, bytes, durability);
}

OpenedFile::~OpenedFile() { ::close(fd_); }

std::size_t OpenedFile::ReadInto(std::uint64_t offset, char* into, std::size_t size) const {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd_, into + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path_, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::shared_ptr<const void> GameDir::OpenParsedAny(
    std::string_view name,
    const std::function<std::shared_ptr<const void>(std::shared_ptr<const OpenedFile>)>& parse)
    const {
  const std::filesystem::path path = PathOf(name);
  const auto stamp = [](const struct stat& st) {
    Parsed p;
    p.Device = st.st_dev;
    p.Inode = st.st_ino;
    p.Size = static_cast<std::uint64_t>(st.st_size);
    p.Modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    p.Changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    return p;
  };
  const auto same = [](const Parsed& a, const Parsed& b) {
    return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
           a.Modified == b.Modified && a.Changed == b.Changed;
  };
  // One stat, no lock, while the file stays as it was opened.
  struct stat st {};
  const Parsed now = ::stat(path.c_str(), &st) == 0 ? stamp(st) : Parsed{};
  const auto found = parsed_.find(name);
  if (found != parsed_.end() && same(found->second, now)) return found->second.Value;

  Parsed opened;
  std::shared_ptr<const OpenedFile> file;
  WithShared(name, [&](const LockedFile&) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return;
      Fail("cannot open", path, errno);
    }
    file.reset(new OpenedFile(fd, path));
    struct stat at {};
    if (::fstat(fd, &at) != 0) Fail("cannot read size of", path, errno);
    opened = stamp(at);
  });
  opened.Value = parse(std::move(file));
  parsed_.insert_or_assign(std::string(name), opened);
  return opened.Value;
}

int GameDir::ClearStaleTemporaries() {
  std::vector<std::string> names;
  try {
    names = ListFiles();
  } catch (const FileError&) {
    return 0;  // an unreadable folder: the files themselves tell soon enough
  }
  int cleared = 0;
  for (const std::string& name : names) {
    const std::optional<Temporary> temp = ParseTemporaryName(name);
    if (!temp || !IsValidName(temp->File)) continue;
    try {
      // A writer holds this lock from making its temporary to renaming it, so with the lock ours
      // nobody is writing this one by that name; one written under a path (a bulletin named by
      // its path has a lock of its own) is still told by its process being alive.
      Lock lock(*this, temp->File, true);
      if (::kill(static_cast<pid_t>(temp->Pid), 0) == 0 || errno != ESRCH) continue;
      const std::filesystem::path path = root_ / name;
      if (::unlink(path.c_str()) == 0) ++cleared;
    } catch (const LockStop&) {
      // Busy: left for a later start.
    }
  }
  return cleared;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace skarn
