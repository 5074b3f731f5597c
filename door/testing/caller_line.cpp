#include "door/testing/caller_line.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace door::testing {

CallerLine::CallerLine(DoorOptions options, Caller caller, bool fakeClock) {
  std::signal(SIGPIPE, SIG_IGN);  // a test may hang up on purpose; writes then just fail
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) throw std::runtime_error("socketpair");
  caller_ = sv[0];
  doorFd_ = sv[1];
  options.InFd = options.OutFd = doorFd_;
  Door::ClockFn clock;
  if (fakeClock) clock = [this] { return now_; };
  door_ = std::make_unique<Door>(options, std::move(caller), clock);
}

CallerLine::~CallerLine() {
  door_.reset();
  ::close(doorFd_);
  if (caller_ >= 0) ::close(caller_);
}

void CallerLine::Type(std::string_view keys) {
  ASSERT_EQ(::write(caller_, keys.data(), keys.size()), ssize_t(keys.size()));
}

void CallerLine::EndKeys() { ::shutdown(caller_, SHUT_WR); }

void CallerLine::HangUp() {
  ::close(caller_);
  caller_ = -1;
}

std::string CallerLine::Received() {
  std::string out;
  char buf[65536];
  pollfd p{caller_, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(caller_, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

}  // namespace door::testing
