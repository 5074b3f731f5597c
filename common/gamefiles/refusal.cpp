#include "common/gamefiles/refusal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/errors.h"
#include "common/gamefiles/io.h"

namespace skarn::gamefiles {

void Refuse(const std::filesystem::path& path, const std::string& why) {
  throw FileError("refused " + path.string() + ": " + why);
}

void RefuseOversized(const std::filesystem::path& path, std::uint64_t size) {
  if (size > LargestGameFile) Refuse(path, "larger than any game file");
}

// A symbolic link (a bulletin the sysop linked into the BBS's own folder) is followed to its last
// target: replacing the link itself would cut it, and the other side would go on showing the old
// file. Under a game file's name it may only lead to a file in the game directory: a link planted
// there would have the game, or the editor run as root, write records into any file.
std::filesystem::path FinalTarget(const std::filesystem::path& root,
                                  const std::filesystem::path& path, LinkRule links) {
  std::filesystem::path at = path;
  std::error_code ec;
  int hops = 0;
  for (; std::filesystem::is_symlink(std::filesystem::symlink_status(at, ec)); ++hops) {
    if (hops == 40) Fail("cannot follow the links of", path, ELOOP);
    const std::filesystem::path next = std::filesystem::read_symlink(at, ec);
    if (ec) Fail("cannot read link", at, ec.value());
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  if (hops == 0 || links == LinkRule::Anywhere) return at;
  const std::filesystem::path home = std::filesystem::weakly_canonical(root, ec);
  const std::filesystem::path there = std::filesystem::weakly_canonical(at, ec);
  const auto [end, inside] = std::mismatch(home.begin(), home.end(), there.begin(), there.end());
  if (ec || end != home.end() || inside == there.end())
    Refuse(path, "a link that leads out of the game directory (to " + at.string() + ")");
  return at;
}

int OpenRegular(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                LinkRule links, std::uint64_t* size) {
  constexpr int kHow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags | kHow, 0666);
  if (fd < 0 && errno == ELOOP) {
    fd = ::open(FinalTarget(root, path, links).c_str(), flags | kHow, 0666);
    if (fd < 0 && errno == ELOOP) Refuse(path, "its link changed while it was opened");
  }
  if (fd < 0 && (errno == ENXIO || errno == EISDIR)) Refuse(path, "not a regular file");
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Refuse(path, "not a regular file");
  }
  if (size) *size = static_cast<std::uint64_t>(st.st_size);
  // O_NONBLOCK stays: reads and writes of a regular file ignore it.
  return fd;
}

}  // namespace skarn::gamefiles
