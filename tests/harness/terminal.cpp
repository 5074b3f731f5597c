#include "tests/harness/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>

extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// What the child reports through the close-on-exec pipe when it cannot become the program.
struct ChildFailure {
  int Stage;
  int Error;
};
constexpr int kStageSetup = 1;
constexpr int kStageChdir = 2;
constexpr int kStageExec = 3;

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error("harness: " + what + ": " + std::strerror(errno));
}

bool InheritedButDropped(std::string_view name) {
  return name == "LANG" || name == "LANGUAGE" || name == "TERM" || name == "COLUMNS" ||
         name == "LINES" || name.starts_with("LC_") || name.starts_with("SKARNOTH_");
}

void SetVariable(std::vector<std::string>& env, const std::string& name, const std::string& value) {
  std::erase_if(env, [&name](const std::string& entry) {
    return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
           entry[name.size()] == '=';
  });
  env.push_back(name + "=" + value);
}

std::vector<std::string> ChildEnvironment(const Launch& launch) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    if (!InheritedButDropped(text.substr(0, text.find('=')))) env.emplace_back(text);
  }
  SetVariable(env, "TERM", "xterm");
  SetVariable(env, "LANG", "C");
  for (const auto& [name, value] : launch.Env) SetVariable(env, name, value);
  return env;
}

std::string FindProgram(const std::string& name, const std::vector<std::string>& env,
                        const std::filesystem::path& cwd) {
  if (name.find('/') != std::string::npos) {
    const std::filesystem::path given(name);
    const std::filesystem::path seen = given.is_relative() && !cwd.empty() ? cwd / given : given;
    if (access(seen.c_str(), X_OK) != 0) throw SystemError("cannot run " + seen.string());
    return name;
  }
  std::string search = "/usr/local/bin:/usr/bin:/bin";
  for (const std::string& entry : env) {
    if (entry.starts_with("PATH=")) search = entry.substr(5);
  }
  size_t start = 0;
  while (start <= search.size()) {
    size_t end = search.find(':', start);
    if (end == std::string::npos) end = search.size();
    const std::string dir = end > start ? search.substr(start, end - start) : ".";
    const std::string candidate = dir + "/" + name;
    struct stat st {};
    if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  throw std::runtime_error("harness: cannot find " + name + " in PATH");
}

struct ChildPlan {
  const char* Program;
  char* const* Argv;
  char* const* Envp;
  const char* Cwd;  // nullptr: stay
  int FailFd;
  int StdinFd;   // -1: keep the pty
  int StderrFd;  // -1: keep the pty
  int SocketFd;  // -1: no socket
  int SocketAt;
};

// Runs between fork and exec: async-signal-safe calls only.
[[noreturn]] void BecomeProgram(const ChildPlan& plan) {
  int failFd = plan.FailFd;
  auto fail = [&failFd](int stage) {
    const ChildFailure failure{stage, errno};
    [[maybe_unused]] const ssize_t n = write(failFd, &failure, sizeof failure);
    _exit(127);
  };
  if (plan.StdinFd >= 0 && dup2(plan.StdinFd, STDIN_FILENO) < 0) fail(kStageSetup);
  if (plan.StderrFd >= 0 && dup2(plan.StderrFd, STDERR_FILENO) < 0) fail(kStageSetup);
  if (plan.SocketFd >= 0) {
    if (failFd == plan.SocketAt) {
      failFd = fcntl(failFd, F_DUPFD_CLOEXEC, plan.SocketAt + 1);
      if (failFd < 0) _exit(127);
    }
    if (plan.SocketFd == plan.SocketAt) {
      if (fcntl(plan.SocketAt, F_SETFD, 0) < 0) fail(kStageSetup);
    } else if (dup2(plan.SocketFd, plan.SocketAt) < 0) {
      fail(kStageSetup);
    }
  }
  // Nothing of the test process but stdio and the socket survives exec.
  const int keep = plan.SocketFd >= 0 ? plan.SocketAt : -1;
  if (keep > 3) close_range(3, static_cast<unsigned>(keep - 1), CLOSE_RANGE_CLOEXEC);
  close_range(keep >= 3 ? static_cast<unsigned>(keep + 1) : 3U, ~0U, CLOSE_RANGE_CLOEXEC);
  if (plan.Cwd != nullptr && chdir(plan.Cwd) != 0) fail(kStageChdir);
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execve(plan.Program, plan.Argv, plan.Envp);
  fail(kStageExec);
  _exit(127);
}

void SetNonBlocking(int fd) {
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

struct FdPair {
  int Ends[2] = {-1, -1};
  FdPair() = default;
  FdPair(const FdPair&) = delete;
  FdPair& operator=(const FdPair&) = delete;
  ~FdPair() {
    CloseFd(Ends[0]);
    CloseFd(Ends[1]);
  }
  int Take(int end) {
    const int fd = Ends[end];
    Ends[end] = -1;
    return fd;
  }
};

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

std::string Escaped(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

}  // namespace

// Tests drive their terminals from one thread, so a plain list serves.
std::vector<Terminal*>& Terminal::LiveTerminals() {
  static std::vector<Terminal*> live;
  return live;
}

std::unique_ptr<Terminal> Terminal::Start(const Launch& launch) {
  if (launch.Argv.empty()) throw std::invalid_argument("harness: nothing to run");
  if (launch.InheritSocketAt && *launch.InheritSocketAt < 3) {
    throw std::invalid_argument("harness: the caller's socket must sit above standard error");
  }
  // A program that has gone makes writes fail with EPIPE instead of killing the test.
  signal(SIGPIPE, SIG_IGN);

  // Everything the child needs is laid out before fork, so that it only has to call execve.
  std::vector<std::string> env = ChildEnvironment(launch);
  const std::string program = FindProgram(launch.Argv[0], env, launch.Cwd);
  std::vector<std::string> args = launch.Argv;
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = launch.Cwd.string();

  std::unique_ptr<Terminal> t(new Terminal());
  t->socketMode_ = launch.InheritSocketAt.has_value();
  t->filterTelnet_ = launch.FilterTelnet;
  t->answerQueries_ = launch.AnswerQueries;
  t->cp437_ = launch.Cp437;
  const bool utf8 = launch.Utf8 || launch.Cp437;
  t->caller_ = std::make_unique<harness::Screen>(launch.Rows, launch.Cols, utf8);
  if (t->socketMode_)
    t->localScreen_ = std::make_unique<harness::Screen>(launch.Rows, launch.Cols, utf8);

  // Both ends close on every way out; the ones kept are taken out first.
  FdPair failPipe, inPipe, sock, errPipe;
  if (pipe2(failPipe.Ends, O_CLOEXEC) != 0) throw SystemError("pipe");
  if (launch.StderrIsPipe && pipe2(errPipe.Ends, O_CLOEXEC) != 0) throw SystemError("pipe");
  if (!launch.StderrFile.empty()) {
    errPipe.Ends[1] =
        open(launch.StderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (errPipe.Ends[1] < 0) throw SystemError("open " + launch.StderrFile.string());
  }
  if (!launch.StdinIsPty && pipe2(inPipe.Ends, O_CLOEXEC) != 0) throw SystemError("pipe");
  if (t->socketMode_ && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sock.Ends) != 0) {
    throw SystemError("socketpair");
  }

  const ChildPlan plan{program.c_str(),
                       argv.data(),
                       envp.data(),
                       cwd.empty() ? nullptr : cwd.c_str(),
                       failPipe.Ends[1],
                       inPipe.Ends[0],
                       errPipe.Ends[1],
                       sock.Ends[1],
                       launch.InheritSocketAt.value_or(-1)};
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.Rows);
  size.ws_col = static_cast<unsigned short>(launch.Cols);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) BecomeProgram(plan);
  if (pid < 0) throw SystemError("forkpty");
  CloseFd(failPipe.Ends[1]);  // so that the read below ends when the child execs
  t->stdinPipe_ = inPipe.Take(1);
  t->stderrPipe_ = errPipe.Take(0);
  t->callerSocket_ = sock.Take(0);
  t->pid_ = pid;
  t->master_ = master;

  ChildFailure failure{};
  ssize_t got;
  do {
    got = read(failPipe.Ends[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof failure)) {
    t->ReapIfExited(true);
    t->pid_ = -1;
    errno = failure.Error;
    if (failure.Stage == kStageChdir) throw SystemError("cannot enter " + cwd);
    if (failure.Stage == kStageExec) throw SystemError("cannot run " + program);
    throw SystemError("cannot set up the child's descriptors");
  }

  SetNonBlocking(t->master_);
  SetNonBlocking(t->stdinPipe_);
  SetNonBlocking(t->stderrPipe_);
  SetNonBlocking(t->callerSocket_);
  // The C library of Debian 12 declares pidfd_open without C linkage, so call the kernel directly.
  t->pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  LiveTerminals().push_back(t.get());
  return t;
}

Terminal::~Terminal() {
  std::erase(LiveTerminals(), this);
  if (pid_ > 0) {
    // The whole process group goes, so that nothing the program started outlives the test.
    kill(-pid_, SIGKILL);
    if (!status_) {
      kill(pid_, SIGKILL);
      ReapIfExited(true);
    }
  }
  CloseFd(pidfd_);
  CloseFd(master_);
  CloseFd(callerSocket_);
  CloseFd(stdinPipe_);
  CloseFd(stderrPipe_);
}

std::string Terminal::ErrorOutput() {
  char buf[4096];
  ssize_t n;
  while (stderrPipe_ >= 0 && (n = read(stderrPipe_, buf, sizeof buf)) > 0)
    stderrText_.append(buf, static_cast<std::size_t>(n));
  return stderrText_;
}

int Terminal::CallerInput() const {
  if (socketMode_) return callerSocket_;
  return stdinPipe_ >= 0 ? stdinPipe_ : master_;
}

void Terminal::Send(std::string_view bytes) { WriteAll(CallerInput(), bytes); }

void Terminal::Type(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) WriteAll(CallerInput(), text.substr(i, 1));
}

void Terminal::SendLocal(std::string_view bytes) { WriteAll(master_, bytes); }

void Terminal::WriteAll(int fd, std::string_view bytes) {
  const auto deadline = Clock::now() + kWait;
  while (!bytes.empty() && fd >= 0) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return;  // the program is gone; the next wait says so
    if (Clock::now() >= deadline) {
      std::cerr << "harness: the program stopped reading; " << bytes.size() << " bytes not sent\n";
      return;
    }
    // The program is not reading: keep reading its output so that neither side stalls.
    PumpUntil(deadline, fd);
  }
}

void Terminal::SendReplies(harness::Screen& screen, int fd) {
  const std::string replies = screen.TakeReplies();
  if (!answerQueries_ && &screen == caller_.get()) return;
  // Answers are a few bytes; a program whose input is full has bigger troubles than a lost report.
  if (!replies.empty() && fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, replies.data(), replies.size());
  }
}

// Reads are bounded per call so that a program that floods its output cannot hold a wait forever;
// true when the bound was reached and more may be ready.
constexpr int kReadsPerPump = 16;

bool Terminal::ReadPty() {
  char buf[65536];
  for (int reads = 0; reads < kReadsPerPump && master_ >= 0 && !ptyEnded_; ++reads) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    if (n <= 0) {
      // EIO: every holder of the program's side has closed it.
      ptyEnded_ = true;
      return false;
    }
    const std::string_view chunk(buf, static_cast<size_t>(n));
    harness::Screen& screen = socketMode_ ? *localScreen_ : *caller_;
    (socketMode_ ? localRaw_ : callerRaw_).append(chunk);
    if (cp437_) {
      screen.Feed(Cp437ToUtf8(chunk));
    } else {
      screen.Feed(chunk);
    }
    SendReplies(screen, socketMode_ ? master_ : CallerInput());
  }
  return master_ >= 0 && !ptyEnded_;
}

bool Terminal::ReadSocket() {
  char buf[65536];
  for (int reads = 0; reads < kReadsPerPump && callerSocket_ >= 0 && !socketEnded_; ++reads) {
    const ssize_t n = recv(callerSocket_, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return false;
    if (n <= 0) {
      socketEnded_ = true;
      return false;
    }
    const std::string_view chunk(buf, static_cast<size_t>(n));
    callerRaw_.append(chunk);
    std::string text = filterTelnet_ ? telnet_.Filter(chunk) : std::string(chunk);
    if (cp437_) text = Cp437ToUtf8(text);
    caller_->Feed(text);
    SendReplies(*caller_, callerSocket_);
  }
  return callerSocket_ >= 0 && !socketEnded_;
}

void Terminal::ReapIfExited(bool block) {
  if (status_ || pid_ <= 0) return;
  int st = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  if (r != pid_) return;
  status_ = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : -1;
  CloseFd(pidfd_);
}

bool Terminal::HasMore() const {
  return (master_ >= 0 && !ptyEnded_) || (callerSocket_ >= 0 && !socketEnded_) ||
         (!status_ && pid_ > 0);
}

// Polls every live terminal, not only this one: while a test waits on one node, another node's
// program must not stall on a full pty, or a test of what crosses nodes would wait for nothing.
Terminal::PumpResult Terminal::PumpUntil(Clock::time_point deadline, int writableFd) {
  if (!HasMore() && writableFd < 0) return PumpResult::Finished;
  enum class Source { Pty, Socket, Exit, Writable };
  std::vector<pollfd> fds;
  std::vector<std::pair<Terminal*, Source>> owners;
  bool lookForExit = false;
  for (Terminal* t : LiveTerminals()) {
    if (t->master_ >= 0 && !t->ptyEnded_) {
      fds.push_back({t->master_, POLLIN, 0});
      owners.emplace_back(t, Source::Pty);
    }
    if (t->callerSocket_ >= 0 && !t->socketEnded_) {
      fds.push_back({t->callerSocket_, POLLIN, 0});
      owners.emplace_back(t, Source::Socket);
    }
    if (!t->status_ && t->pidfd_ >= 0) {
      fds.push_back({t->pidfd_, POLLIN, 0});
      owners.emplace_back(t, Source::Exit);
    }
    // Without a process descriptor (old kernels) an exit is only seen by looking now and then.
    if (!t->status_ && t->pidfd_ < 0 && t->pid_ > 0) lookForExit = true;
  }
  if (writableFd >= 0) {
    fds.push_back({writableFd, POLLOUT, 0});
    owners.emplace_back(this, Source::Writable);
  }
  int wait = MillisecondsUntil(deadline);
  if (lookForExit) wait = std::min(wait, 20);
  const int ready = poll(fds.data(), fds.size(), wait);
  if (ready < 0 && errno != EINTR) throw SystemError("poll");
  for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
    if (fds[i].revents == 0) continue;
    Terminal* t = owners[i].first;
    switch (owners[i].second) {
      case Source::Pty:
        t->ReadPty();
        break;
      case Source::Socket:
        t->ReadSocket();
        break;
      case Source::Exit:
        t->ReapIfExited(false);
        break;
      case Source::Writable:
        break;
    }
  }
  if (lookForExit) {
    for (Terminal* t : LiveTerminals()) t->ReapIfExited(false);
  }
  if (ready != 0 || (lookForExit && Clock::now() < deadline)) return PumpResult::Progress;
  return PumpResult::TimedOut;
}

void Terminal::Pump() { PumpUntil(Clock::now()); }

void Terminal::PumpFor(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  while (PumpUntil(deadline) == PumpResult::Progress && Clock::now() < deadline) {
  }
}

template <typename Done>
bool Terminal::WaitUntil(Done done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    // A program that never stops writing must not keep the wait going past its deadline.
    if (PumpUntil(deadline) != PumpResult::Progress || Clock::now() >= deadline) return done();
  }
}

void Terminal::Report(std::string_view what, std::chrono::milliseconds timeout,
                      const harness::Screen& screen) const {
  std::cerr << "harness: no " << what << " within " << timeout.count() << " ms; the program ";
  if (status_) {
    std::cerr << "ended with status " << *status_;
  } else {
    std::cerr << "is still running";
  }
  std::cerr << ". Screen:\n" << screen.Dump();
}

bool Terminal::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  if (WaitUntil([&] { return caller_->Contains(text); }, timeout)) return true;
  Report("\"" + std::string(text) + "\" on the caller's screen", timeout, *caller_);
  return false;
}

bool Terminal::WaitForGone(std::string_view text, std::chrono::milliseconds timeout) {
  if (WaitUntil([&] { return !caller_->Contains(text); }, timeout)) return true;
  Report("end of \"" + std::string(text) + "\" on the caller's screen", timeout, *caller_);
  return false;
}

bool Terminal::WaitForAt(int row, int col, std::string_view text,
                         std::chrono::milliseconds timeout) {
  const int len = CodePoints(text);
  caller_->TextAt(row, col, len);  // a position off the screen throws at once
  if (WaitUntil([&] { return caller_->TextAt(row, col, len) == text; }, timeout)) return true;
  Report("\"" + std::string(text) + "\" at row " + std::to_string(row) + ", column " +
             std::to_string(col),
         timeout, *caller_);
  return false;
}

bool Terminal::WaitForRaw(std::string_view bytes, std::chrono::milliseconds timeout, size_t from) {
  if (WaitUntil([&] { return callerRaw_.find(bytes, from) != std::string::npos; }, timeout)) {
    return true;
  }
  const std::string_view raw(callerRaw_);
  Report("bytes \"" + Escaped(bytes) + "\" in the output (last bytes: \"" +
             Escaped(raw.substr(raw.size() > 400 ? raw.size() - 400 : 0)) + "\")",
         timeout, *caller_);
  return false;
}

bool Terminal::WaitForCondition(const std::function<bool()>& done,
                                std::chrono::milliseconds timeout) {
  return WaitUntil(done, timeout);
}

std::optional<std::size_t> Terminal::WaitForAnyRaw(const std::vector<std::string>& texts,
                                                   std::chrono::milliseconds timeout, size_t from) {
  std::optional<std::size_t> found;
  const auto arrived = [&] {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (callerRaw_.find(texts[i], from) != std::string::npos) {
        found = i;
        return true;
      }
    }
    return false;
  };
  (void)WaitUntil(arrived, timeout);
  return found;
}

bool Terminal::WaitForLocal(std::string_view text, std::chrono::milliseconds timeout) {
  if (WaitUntil([&] { return local()->Contains(text); }, timeout)) return true;
  Report("\"" + std::string(text) + "\" on the local screen", timeout, *local());
  return false;
}

std::optional<int> Terminal::WaitExit(std::chrono::milliseconds timeout) {
  if (WaitUntil([&] { return status_.has_value(); }, timeout)) {
    // What the program wrote just before it ended.
    while (ReadPty()) {
    }
    while (ReadSocket()) {
    }
    return status_;
  }
  Report("exit", timeout, *caller_);
  return std::nullopt;
}

void Terminal::HangUp() {
  if (socketMode_) {
    CloseFd(callerSocket_);
    socketEnded_ = true;
    return;
  }
  CloseFd(stdinPipe_);
  CloseFd(master_);
  ptyEnded_ = true;
}

void Terminal::CloseInput() { CloseFd(stdinPipe_); }

std::optional<int> Terminal::WaitExitUnread(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    ReapIfExited(false);
    if (status_) return status_;
    const int wait = MillisecondsUntil(deadline);
    if (wait == 0) break;
    // Without a process descriptor (old kernels) an exit is only seen by looking now and then.
    pollfd exit{pidfd_, POLLIN, 0};
    if (pidfd_ >= 0) {
      poll(&exit, 1, wait);
    } else {
      poll(nullptr, 0, std::min(wait, 20));
    }
  }
  Report("exit, the output left unread,", timeout, *caller_);
  return std::nullopt;
}

bool Terminal::Running() {
  ReapIfExited(false);
  return !status_;
}

}  // namespace harness
