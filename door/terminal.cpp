#include "door/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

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
  if (flags < 0) return;
  Saved* s = Slot(fd);
  if (!s) return;
  if (s->flags < 0) s->flags = flags;
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

void RestoreTerminals() {
  for (auto& s : g_saved) {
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
