// The holds of running games: a lock in the hold file, kept while the game runs.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/gamefiles.h"
#include "common/gamefiles/io.h"
#include "common/gamefiles/locks.h"
#include "common/gamefiles/names.h"

namespace skarn {
namespace {

using gamefiles::Fail;

// Holds live far above the bytes of the file locks (a name's byte is below 2^62), one stretch per
// slot. A hold covers as many bytes as its node number, so a probe that meets it can name the
// node.
constexpr off_t kPresenceBase = off_t{1} << 62;
constexpr off_t kPresenceStride = 1 << 16;
// Other holds live above the slots' stretches, at a hash of their name.
constexpr off_t kHoldBase = kPresenceBase + (off_t{1} << 40);

off_t SlotStart(int slot) { return kPresenceBase + slot * kPresenceStride; }

off_t HoldStart(std::string_view key) {
  return kHoldBase +
         static_cast<off_t>(gamefiles::LockOffset(key) & ((std::uint64_t{1} << 40) - 1));
}

// The length of the hold another game has at `start`, looked at through `fd`, an open of the lock
// file that holds nothing itself; nothing when none has one.
std::optional<off_t> ProbeHold(int fd, const std::filesystem::path& root, off_t start) {
  if (fd < 0) return std::nullopt;
  struct flock fl = gamefiles::ByteRange(true, start, 1);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
    Fail("cannot probe a hold in", root / gamefiles::kHoldFileName, errno);
  if (fl.l_type == F_UNLCK) return std::nullopt;
  return fl.l_len;
}

}  // namespace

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

std::optional<Presence> GameDir::TakeHold(std::int64_t start, std::int64_t length, int slot,
                                          std::chrono::milliseconds wait) {
  const std::filesystem::path lockFile = root_ / gamefiles::kHoldFileName;
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open hold file", lockFile, errno);
  struct flock fl =
      gamefiles::ByteRange(true, static_cast<off_t>(start), static_cast<off_t>(length));
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Presence(fd, slot);
  const int err = errno;
  if (gamefiles::HeldElsewhere(err) && gamefiles::WaitInTurn(fd, fl, wait, lockFile))
    return Presence(fd, slot);
  ::close(fd);
  if (gamefiles::HeldElsewhere(err)) return std::nullopt;
  Fail("cannot take a hold in", lockFile, err);
}

int GameDir::ProbeFd() const {
  // Kept open: a login looks at every slot's and every online player's hold, and a probe takes no
  // lock, so one open serves them all.
  const std::lock_guard<std::mutex> guard(*opening_);
  if (!probe_) {
    const std::filesystem::path holdFile = root_ / gamefiles::kHoldFileName;
    // Looking makes nothing: no hold file yet means nobody holds anything.
    const int fd = ::open(holdFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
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
  return TakeHold(SlotStart(slot), std::clamp<off_t>(node, 1, kPresenceStride - 1), slot,
                  std::chrono::milliseconds::zero());
}

std::optional<Presence> GameDir::ClaimLowestPresence(int slots, int node) {
  const std::filesystem::path holdFile = root_ / gamefiles::kHoldFileName;
  const int fd = ::open(holdFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Fail("cannot open hold file", holdFile, errno);
  const off_t length = std::clamp<off_t>(node, 1, kPresenceStride - 1);
  for (int slot = 1; slot <= slots; ++slot) {
    struct flock fl = gamefiles::ByteRange(true, SlotStart(slot), length);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Presence(fd, slot);
    const int err = errno;
    if (!gamefiles::HeldElsewhere(err)) {
      ::close(fd);
      Fail("cannot take a hold in", holdFile, err);
    }
  }
  ::close(fd);
  return std::nullopt;
}

std::optional<int> GameDir::PresenceNode(int slot) const {
  const std::optional<off_t> length = ProbeHold(ProbeFd(), root_, SlotStart(slot));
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

}  // namespace skarn
