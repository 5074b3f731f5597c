// The GameDir front: names, whole-file and record operations, each under its file's lock. The
// pieces it stands on are in gamefiles/: the locks and their waits (locks), the replace
// (replace, temporaries), the refusals (refusal), the holds of running games (holds), the
// directory watch (watch), the locked file (locked_file, keep_aside) and the parsed files
// (open_parsed).
#include "common/gamefiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/gamefiles/io.h"
#include "common/gamefiles/locks.h"
#include "common/gamefiles/names.h"
#include "common/gamefiles/refusal.h"
#include "common/gamefiles/unsynced.h"

namespace skarn {

using gamefiles::Fail;

GameDir::GameDir(std::filesystem::path root, GameDirOptions options)
    : root_(std::move(root)),
      options_(std::move(options)),
      unsynced_(std::make_shared<Unsynced>()) {
  if (root_.empty()) root_ = ".";
}

std::filesystem::path GameDir::PathOf(std::string_view name) const {
  if (!gamefiles::IsValidName(name))
    throw FileError("not a game file name: \"" + std::string(name) + "\"");
  return root_ / std::string(name);
}

// The same as text, for a look at every key or screen: no path object is built and taken apart.
std::string GameDir::PathText(std::string_view name) const {
  if (!gamefiles::IsValidName(name))
    throw FileError("not a game file name: \"" + std::string(name) + "\"");
  std::string text = root_.native();
  if (text.back() != '/') text.push_back('/');
  return text.append(name);
}

void GameDir::Locked(std::string_view key, const std::filesystem::path& path, bool exclusive,
                     LinkRule links, const std::function<void(LockedFile&)>& use) const {
  std::optional<Lock> lock(std::in_place, *this, key, exclusive);
  LockedFile file(*this, std::string(key), path, exclusive, links);
  // A lock taken inside another (a fight's outcome inside the users file's) leaves its syncs to
  // the outer one, so neither lock is held while this node waits for its disk.
  thread_local LockedFile* outermost = nullptr;
  LockedFile* const outer = outermost;
  if (!outer) outermost = &file;
  try {
    use(file);
  } catch (...) {
    if (!outer) outermost = nullptr;
    throw;
  }
  lock.reset();  // the others go on while this node waits for its disk
  if (outer) return outer->AdoptSyncs(file);
  outermost = nullptr;
  file.SyncAfterUnlock();
}

bool GameDir::Exists(std::string_view name) const {
  const std::string path = PathText(name);
  struct stat st {};
  // Looked at every menu pass: the common case is one lstat of a missing or plain file.
  if (::lstat(path.c_str(), &st) != 0) return false;
  if (S_ISLNK(st.st_mode)) {
    try {
      if (::stat(gamefiles::FinalTarget(root_, path, LinkRule::WithinGame).c_str(), &st) != 0)
        return false;
    } catch (const FileError&) {
      return false;  // refused when it is opened
    }
  }
  return S_ISREG(st.st_mode);
}

std::optional<std::uint64_t> GameDir::FileSize(std::string_view name) const {
  const std::filesystem::path path = PathOf(name);
  const int fd = gamefiles::OpenRegular(root_, path, O_RDONLY, LinkRule::WithinGame);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) Fail("cannot open", path, errno);
  struct stat st {};
  const int rc = ::fstat(fd, &st);
  const int err = errno;
  ::close(fd);
  if (rc != 0) Fail("cannot read size of", path, err);
  return static_cast<std::uint64_t>(st.st_size);
}

void GameDir::WithShared(std::string_view name,
                         const std::function<void(const LockedFile&)>& use) const {
  Locked(name, PathOf(name), false, LinkRule::WithinGame, [&](LockedFile& f) { use(f); });
}

void GameDir::WithExclusive(std::string_view name, const std::function<void(LockedFile&)>& use) {
  Locked(name, PathOf(name), true, LinkRule::WithinGame, use);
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
    Locked(name, path, true, LinkRule::WithinGame,
           [&](LockedFile&) { deleted = ::unlink(path.c_str()) == 0; });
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
  if (gamefiles::LockOffset(second) < gamefiles::LockOffset(first)) std::swap(first, second);
  bool renamed = false;
  {
    Lock a(*this, first, true);
    std::optional<Lock> b;
    if (gamefiles::LockOffset(first) != gamefiles::LockOffset(second))
      b.emplace(*this, second, true);
    if (::rename(fromPath.c_str(), toPath.c_str()) == 0) {
      renamed = true;
    } else if (errno != ENOENT) {
      Fail("cannot rename", fromPath, errno);
    }
  }
  if (renamed && options_.Sync) gamefiles::SyncDirectory(root_);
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
    if (name == "." || name == ".." || name == gamefiles::kLockFileName ||
        name == gamefiles::kHoldFileName)
      continue;
    names.emplace_back(name);
  }
  ::closedir(d);
  if (err != 0) Fail("cannot list", root_, err);
  return names;
}

}  // namespace skarn
