#include "common/gamefiles/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace skarn::gamefiles {

void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw FileError(what + " " + path.string() + ": " + std::strerror(err));
}

void WriteAll(int fd, std::string_view bytes, std::optional<std::uint64_t> offset,
              const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const ssize_t n = offset ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(*offset))
                             : ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", path, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    if (offset) *offset += static_cast<std::uint64_t>(n);
  }
}

std::size_t PReadUpTo(int fd, std::uint64_t offset, char* into, std::size_t size,
                      const std::filesystem::path& path, std::uint64_t end) {
  std::size_t got = 0;
  while (got < size) {
    const std::size_t asked = size - got;
    const ssize_t n = ::pread(fd, into + got, asked, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read", path, errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < asked && offset + got >= end) break;
  }
  return got;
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

}  // namespace skarn::gamefiles
