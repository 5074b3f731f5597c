// A damaged file kept aside, as it is, before a write drops its damaged bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/gamefiles.h"
#include "common/gamefiles/io.h"

namespace skarn {
namespace {
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
}  // namespace

bool LockedFile::CopyTo(std::string_view name) const {
  using gamefiles::Fail;
  RequireExclusive("cannot copy");
  const std::filesystem::path copy = dir_.PathOf(name);
  // O_EXCL: a link planted under the copy's name counts as taken.
  const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    Fail("cannot create", copy, errno);
  }
  try {
    const Bytes bytes = ReadAll();
    gamefiles::WriteAll(fd, bytes, std::nullopt, copy);
    if (dir_.options_.Sync) gamefiles::SyncFd(fd, copy);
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
  if (dir_.options_.Sync) gamefiles::SyncDirectory(dir_.root_);
  return true;
}

std::string LockedFile::KeepAside(const DateTime& now) const {
  const std::string day =
      name_ + ".damaged-" + std::to_string(now.Year) + TwoDigits(now.Month) + TwoDigits(now.Day);
  const std::string time =
      day + "-" + TwoDigits(now.Hour) + TwoDigits(now.Minute) + TwoDigits(now.Second);
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? day : n == 2 ? time : time + "-" + std::to_string(n - 1);
    if (CopyTo(name)) return name;
  }
  throw FileError(path_.string() +
                  " is damaged and no copy of it can be kept: every name for one is taken");
}

}  // namespace skarn
