// A big file looked at again and again, opened and parsed once while it stays as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/gamefiles.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/refusal.h"

namespace skarn {

OpenedFile::~OpenedFile() { ::close(fd_); }

std::size_t OpenedFile::ReadInto(std::uint64_t offset, char* into, std::size_t size) const {
  return gamefiles::PReadUpTo(fd_, offset, into, size, path_);
}

namespace {

// What a file is, as far as telling it from another version of it goes (`p` is a Parsed).
void Stamp(auto& p, const struct stat& st) {
  p.Device = st.st_dev;
  p.Inode = st.st_ino;
  p.Size = static_cast<std::uint64_t>(st.st_size);
  p.Modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  p.Changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
}

bool SameFile(const auto& a, const auto& b) {
  return a.Device == b.Device && a.Inode == b.Inode && a.Size == b.Size &&
         a.Modified == b.Modified && a.Changed == b.Changed;
}

}  // namespace

std::shared_ptr<const void> GameDir::OpenParsedAny(
    std::string_view name,
    const std::function<std::shared_ptr<const void>(std::shared_ptr<const OpenedFile>)>& parse)
    const {
  const std::filesystem::path path = PathOf(name);
  // One stat, no lock, while the file stays as it was opened.
  struct stat st {};
  Parsed now;
  if (::stat(path.c_str(), &st) == 0) Stamp(now, st);
  const auto found = parsed_.find(name);
  if (found != parsed_.end() && SameFile(found->second, now)) return found->second.Value;

  Parsed opened;
  std::shared_ptr<const OpenedFile> file;
  WithShared(name, [&](const LockedFile&) {
    const int fd = gamefiles::OpenRegular(root_, path, O_RDONLY, LinkRule::WithinGame);
    if (fd < 0) {
      if (errno == ENOENT) return;
      gamefiles::Fail("cannot open", path, errno);
    }
    file.reset(new OpenedFile(fd, path));
    struct stat at {};
    if (::fstat(fd, &at) != 0) gamefiles::Fail("cannot read size of", path, errno);
    gamefiles::RefuseOversized(path, static_cast<std::uint64_t>(at.st_size));
    Stamp(opened, at);
  });
  opened.Value = parse(std::move(file));
  parsed_.insert_or_assign(std::string(name), opened);
  return opened.Value;
}

}  // namespace skarn
