#include "common/gamefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <thread>

namespace skarn {
namespace {

constexpr const char* kLockFileName = ".skarnoth.lock";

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
         name != kLockFileName;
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
void RewriteInPlace(const std::filesystem::path& target, std::string_view bytes,
                    const GameDirOptions& options) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot write", target, errno);
  try {
    PWriteAll(fd, bytes.data(), bytes.size(), 0, target);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) Fail("cannot write", target, errno);
    if (options.Sync) SyncFd(fd, target);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) Fail("cannot write", target, errno);
}

// Writes `bytes` to a fresh temporary beside the file `path` names (through any links) and
// renames it over that file.
void AtomicReplace(const std::filesystem::path& path, std::string_view bytes,
                   const GameDirOptions& options) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target = FinalTarget(path);
  const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
  struct stat old {};
  const bool hadTarget = ::stat(target.c_str(), &old) == 0;

  std::filesystem::path temp;
  int fd = -1;
  for (int tries = 0; fd < 0; ++tries) {
    temp = dir / TemporaryName(target.filename().string(), ::getpid(), counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) break;
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
      return RewriteInPlace(target, bytes, options);
    }
    if (errno != EEXIST || tries > 100) Fail("cannot create", temp, errno);
  }
  try {
    if (hadTarget) ::fchmod(fd, old.st_mode & 07777);
    const std::size_t half = bytes.size() / 2;
    WriteAll(fd, bytes.data(), half, temp);
    if (options.OnReplaceStep) options.OnReplaceStep(ReplaceStep::TempHalfWritten);
    WriteAll(fd, bytes.data() + half, bytes.size() - half, temp);
    if (options.Sync) SyncFd(fd, temp);
    if (options.OnReplaceStep) options.OnReplaceStep(ReplaceStep::TempWritten);
  } catch (...) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw;
  }
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("cannot write", temp, err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int err = errno;
    ::unlink(temp.c_str());
    Fail("cannot replace", target, err);
  }
  if (options.OnReplaceStep) options.OnReplaceStep(ReplaceStep::Renamed);
  if (options.Sync) SyncDirectory(dir);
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
    const int attempts = std::max(1, dir.options_.LockAttempts);
    for (int attempt = 1;;) {
      if (SetLock(fl)) return;
      int err = errno;
      if (err == EINTR) continue;
      if (err != EAGAIN && err != EACCES) {
        ::close(fd_);
        Fail("cannot lock", dir.root_ / std::string(key), err);
      }
      if (attempt >= attempts) {
        ::close(fd_);
        throw LockStop(std::string(key));
      }
      ++attempt;
      std::this_thread::sleep_for(dir.options_.LockPause);
    }
  }
  ~Lock() { ::close(fd_); }  // closing releases the lock
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  bool SetLock(struct flock& fl) {
    static std::atomic<bool> ofdMissing{false};
    if (!ofdMissing) {
      if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
      if (errno != EINVAL) return false;
      ofdMissing = true;
    }
    return ::fcntl(fd_, F_SETLK, &fl) == 0;
  }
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

// The length of the hold another game has at `start`; nothing when none has one.
std::optional<off_t> ProbeHold(const std::filesystem::path& lockFile, off_t start) {
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    Fail("cannot open lock file", lockFile, errno);
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  const int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
  const int err = errno;
  ::close(fd);
  if (rc != 0) Fail("cannot probe a hold in", lockFile, err);
  if (fl.l_type == F_UNLCK) return std::nullopt;
  return fl.l_len;
}

off_t HoldStart(std::string_view key) {
  return kHoldBase + static_cast<off_t>(LockOffset(key) & ((std::uint64_t{1} << 40) - 1));
}

}  // namespace

std::optional<Presence> GameDir::TakeHold(std::int64_t start, std::int64_t length, int slot) {
  const std::filesystem::path lockFile = root_ / kLockFileName;
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open lock file", lockFile, errno);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(length);
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Presence(fd, slot);
  const int err = errno;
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

std::optional<Presence> GameDir::ClaimPresence(int slot, int node) {
  return TakeHold(kPresenceBase + slot * kPresenceStride,
                  std::clamp<off_t>(node, 1, kPresenceStride - 1), slot);
}

std::optional<int> GameDir::PresenceNode(int slot) const {
  const std::optional<off_t> length =
      ProbeHold(root_ / kLockFileName, kPresenceBase + slot * kPresenceStride);
  if (!length) return std::nullopt;
  return static_cast<int>(*length);
}

std::optional<Presence> GameDir::ClaimHold(std::string_view key) {
  return TakeHold(HoldStart(key), 1, 0);
}

bool GameDir::HoldTaken(std::string_view key) const {
  return ProbeHold(root_ / kLockFileName, HoldStart(key)).has_value();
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
  char buf[65536];
  for (std::uint64_t offset = 0;;) {
    ssize_t n = ::pread(fd_, buf, sizeof buf, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path_, errno);
    }
    if (n == 0) return out;
    out.append(buf, static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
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

void LockedFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  RequireExclusive("cannot write");
  OpenForWriting();
  if (offset > Size()) throw FileError("cannot write " + path_.string() + " past its end");
  PWriteAll(fd_, bytes.data(), bytes.size(), offset, path_);
  if (dir_.options_.Sync) SyncFd(fd_, path_);
}

void LockedFile::Append(std::string_view bytes) { WriteAt(Size(), bytes); }

void LockedFile::Replace(std::string_view bytes) {
  RequireExclusive("cannot replace");
  AtomicReplace(path_, bytes, dir_.options_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) Fail("cannot open", path_, errno);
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
  AtomicReplace(dir_.PathOf(name), bytes, dir_.options_);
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
  Lock lock(*this, key, exclusive);
  LockedFile file(*this, std::string(key), path, exclusive);
  use(file);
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
  WithExclusive(name, [&](LockedFile& f) { f.Replace(bytes); });
}

std::optional<Bytes> GameDir::TakeFile(std::string_view name) {
  const std::filesystem::path path = PathOf(name);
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
  Lock a(*this, first, true);
  std::optional<Lock> b;
  if (LockOffset(first) != LockOffset(second)) b.emplace(*this, second, true);
  if (::rename(fromPath.c_str(), toPath.c_str()) == 0) {
    renamed = true;
  } else if (errno != ENOENT) {
    Fail("cannot rename", fromPath, errno);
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
    if (name == "." || name == ".." || name == kLockFileName) continue;
    names.emplace_back(name);
  }
  ::closedir(d);
  if (err != 0) Fail("cannot list", root_, err);
  return names;
}

void GameDir::ReplaceFileAt(const std::filesystem::path& path, std::string_view bytes) {
  // A plain name is a game file like any other and shares its lock.
  if (!path.has_parent_path() && IsValidName(path.string()))
    return ReplaceFile(path.string(), bytes);
  const std::filesystem::path full = path.is_absolute() ? path : root_ / path;
  if (full.filename().empty()) throw FileError("not a file name: " + path.string());
  Locked(full.string(), full, true, [&](LockedFile& f) { f.Replace(bytes); });
}

int GameDir::ClearStaleTemporaries() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(root_, ec)) {
    names.push_back(entry.path().filename().string());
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
