#include "door/terminal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>

namespace door {
namespace {

struct Saved {
  int fd = -1;
  bool hasTermios = false;
  termios tio{};
  int flags = -1;
};

// Fixed storage: the crash handler must restore without allocating.
std::array<Saved, 4> g_saved;
volatile sig_atomic_t g_hangup = 0;
sigset_t g_waitMask;
bool g_installed = false;
// Sockets read and written with MSG_DONTWAIT instead of O_NONBLOCK on the BBS's description.
std::array<int, 4> g_dontWait{-1, -1, -1, -1};

bool DontWait(int fd) {
  for (int d : g_dontWait)
    if (d == fd) return true;
  return false;
}

bool MarkDontWait(int fd) {
  for (int& d : g_dontWait)
    if (d < 0 || d == fd) {
      d = fd;
      return true;
    }
  return false;
}

Saved* Slot(int fd) {
  for (auto& s : g_saved)
    if (s.fd == fd) return &s;
  for (auto& s : g_saved)
    if (s.fd < 0) {
      s.fd = fd;
      return &s;
    }
  return nullptr;
}

void OnHangUp(int) { g_hangup = 1; }

// The BBS shares the open file description of a terminal or pipe with the door (and standard
// input and output share one on a terminal); O_NONBLOCK set there would stay for the BBS, even
// after a kill. A description of our own for the same terminal or pipe takes the flag instead.
bool ReopenNonBlocking(int fd, int flags) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || isatty(fd))) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int own = open(path.c_str(), (flags & O_ACCMODE) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (own < 0) return false;
  const bool moved = dup2(own, fd) == fd;
  close(own);
  return moved;
}

void OnCrash(int sig) {
  RestoreTerminals();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

void MakeRaw(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return;
  Saved* s = Slot(fd);
  if (!s) return;
  if (!s->hasTermios) {
    s->tio = tio;
    s->hasTermios = true;
  }
  cfmakeraw(&tio);  // no echo, no line editing, no signals, all 8 bits
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &tio);
}

void MakeNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  if (ReopenNonBlocking(fd, flags)) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode) && MarkDontWait(fd)) return;
  Saved* s = Slot(fd);
  if (!s) return;
  if (s->flags < 0) s->flags = flags;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

ssize_t ReadSome(int fd, char* into, std::size_t size) {
  return DontWait(fd) ? ::recv(fd, into, size, MSG_DONTWAIT) : ::read(fd, into, size);
}

ssize_t WriteSome(int fd, const char* bytes, std::size_t size) {
  return DontWait(fd) ? ::send(fd, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL)
                      : ::write(fd, bytes, size);
}

void RestoreTerminals() {
  // Last saved first: two descriptors that share a description (a socket named twice) end with
  // what the first one saw before anything was changed.
  for (auto it = g_saved.rbegin(); it != g_saved.rend(); ++it) {
    Saved& s = *it;
    if (s.fd < 0) continue;
    if (s.hasTermios) tcsetattr(s.fd, TCSANOW, &s.tio);
    if (s.flags >= 0) fcntl(s.fd, F_SETFL, s.flags);
  }
}

void InstallSignalHandling() {
  struct sigaction sa {};
  sa.sa_handler = OnHangUp;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait must end at once
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGQUIT, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a dead socket shows as a write error instead
  std::atexit([] { RestoreTerminals(); });

  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &crash, nullptr);

  sigset_t block;
  sigemptyset(&block);
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&block, sig);
  sigset_t old;
  sigprocmask(SIG_BLOCK, &block, &old);
  g_waitMask = old;
  g_installed = true;
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigdelset(&g_waitMask, sig);
}

bool HangUpReceived() { return g_hangup != 0; }

const sigset_t* WaitMask() { return g_installed ? &g_waitMask : nullptr; }

}  // namespace door
