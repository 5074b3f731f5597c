// A big file looked at again and again, opened and parsed once while it stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/gamefiles.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/refusal.h"

namespace skarn {

OpenedFile::~OpenedFile() { ::close(fd_); }

std::size_t OpenedFile::ReadInto(std::uint64_t offset, char* into, std::size_t size) const {
  return gamefiles::PReadUpTo(fd_, offset, into, size, path_);
}

namespace {

// What a file is, as far as telling it from another version of it goes.
FileVersion Stamp(const struct stat& st) {
  FileVersion v;
  v.Device = st.st_dev;
  v.Inode = st.st_ino;
  v.Size = static_cast<std::uint64_t>(st.st_size);
  v.Modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  v.Changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return v;
}

}  // namespace

std::shared_ptr<const void> GameDir::OpenParsedAny(
    std::string_view name,
    const std::function<std::shared_ptr<const void>(std::shared_ptr<const OpenedFile>)>& parse)
    const {
  // One stat, no lock, while the file stays as it was opened; none before the first open.
  const auto found = parsed_.find(name);
  if (found != parsed_.end()) {
    struct stat st {};
    const FileVersion now = ::stat(PathText(name).c_str(), &st) == 0 ? Stamp(st) : FileVersion{};
    if (found->second.Version == now) return found->second.Value;
  }

  const std::filesystem::path path = PathOf(name);
  Parsed opened;
  std::shared_ptr<const OpenedFile> file;
  Locked(name, path, false, LinkRule::WithinGame, [&](LockedFile& locked) {
    if (!locked.Exists()) return;
    // The descriptor the lock opened is the one kept.
    struct stat at {};
    if (::fstat(locked.fd_, &at) != 0) gamefiles::Fail("cannot read size of", path, errno);
    gamefiles::RefuseOversized(path, static_cast<std::uint64_t>(at.st_size));
    opened.Version = Stamp(at);
    file.reset(new OpenedFile(std::exchange(locked.fd_, -1), path, opened.Version));
  });
  opened.Value = parse(std::move(file));
  parsed_.insert_or_assign(std::string(name), opened);
  return opened.Value;
}

}  // namespace skarn
