#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/feed.h"
#include "tests/harness/screen.h"

namespace harness {

// How long a wait lasts unless a test says otherwise.
inline constexpr std::chrono::milliseconds kWait{10000};

// How to start a program. The child gets the test's environment without its locale, terminal and
// SKARNOTH_* variables, then TERM=xterm and LANG=C (so the program sends CP437 bytes unchanged),
// then `Env` on top.
struct Launch {
  std::vector<std::string> Argv;
  std::filesystem::path Cwd;  // empty: the test's own directory
  std::vector<std::pair<std::string, std::string>> Env;
  int Cols = 80, Rows = 25;
  // False: standard input is a pipe fed by Send/Type (EOF on HangUp); output still goes to the pty.
  bool StdinIsPty = true;
  // Socket mode: one end of a socketpair sits at this fd in the child and is the caller's
  // connection; Send/Type/WaitFor and RawOutput use the other end. The pty is then only the local
  // console (LocalScreen, SendLocal).
  std::optional<int> InheritSocketAt;
  // The emulator decodes UTF-8; otherwise it takes bytes as 8-bit characters.
  bool Utf8 = true;
  // Show the upper half of the PC character set as a PC does (the emulator then reads UTF-8).
  bool Cp437 = false;
  // In socket mode, telnet commands from the program are kept off the caller's screen (RawOutput
  // still has them).
  bool FilterTelnet = true;
  // The caller's terminal answers the program's questions (a cursor-position report); false
  // plays one that never answers.
  bool AnswerQueries = true;
  // Standard error: the pty unless one of these says otherwise. A file is appended to; a pipe
  // (read with ErrorOutput) plays a BBS that may merge it into the caller's stream.
  std::filesystem::path StderrFile;
  bool StderrIsPipe = false;
};

// A program running under a pseudo-terminal, seen through a terminal emulator. Waits block in
// poll() on the output and exit of every program started and not yet destroyed, so that one node
// never stalls on a full terminal while a test waits on another; nothing here depends on how fast
// the machine is.
class Terminal {
 public:
  // Throws std::runtime_error when the program cannot be started.
  static std::unique_ptr<Terminal> Start(const Launch& launch);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Bytes from the caller, in one piece.
  void Send(std::string_view bytes);
  // Keys from the caller, one write() per byte.
  void Type(std::string_view text);
  // Bytes typed at the local console (in pty mode the same as Send).
  void SendLocal(std::string_view bytes);

  // Waits until `text` is on the caller's screen. On a timeout, or when the program has ended and
  // its output is read to the end, returns false and prints the screen to stderr.
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Waits until `text` is no longer anywhere on the caller's screen.
  bool WaitForGone(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Waits until the cells from (row, col) read `text`.
  bool WaitForAt(int row, int col, std::string_view text,
                 std::chrono::milliseconds timeout = kWait);
  // Waits until the caller has received `bytes` at or after offset `from` of RawOutput (take
  // RawOutput().size() before a key to wait for what that key brings).
  bool WaitForRaw(std::string_view bytes, std::chrono::milliseconds timeout = kWait,
                  size_t from = 0);
  // Waits until `done` holds, reading output meanwhile; false on a timeout or when the program has
  // ended and `done` still fails, without a report (the caller tells its own story).
  bool WaitForCondition(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // Waits until one of `texts` has arrived at or after offset `from` of RawOutput; which one, or
  // nothing on a timeout (without a report: for a driver that expects either of several answers).
  std::optional<std::size_t> WaitForAnyRaw(const std::vector<std::string>& texts,
                                           std::chrono::milliseconds timeout, size_t from = 0);
  // Waits until `text` is on the local console's screen.
  bool WaitForLocal(std::string_view text, std::chrono::milliseconds timeout = kWait);
  // Reads whatever output is ready, without waiting.
  void Pump();
  // Keeps reading output for `duration`, or until the program has ended and its output is read.
  void PumpFor(std::chrono::milliseconds duration);

  // The caller's screen; rows and columns are 1-based.
  std::string Row(int row) const { return caller_->Row(row); }
  std::string Screen() const { return caller_->Text(); }
  std::string TextAt(int row, int col, int len) const { return caller_->TextAt(row, col, len); }
  harness::Cell At(int row, int col) const { return caller_->At(row, col); }
  int CursorRow() const { return caller_->CursorRow(); }
  int CursorCol() const { return caller_->CursorCol(); }
  const harness::Screen& CallerView() const { return *caller_; }
  // Every byte the caller received, telnet commands included.
  const std::string& RawOutput() const { return callerRaw_; }

  // The local console: the pty in socket mode, else the caller's screen itself.
  std::string LocalScreen() const { return local()->Text(); }
  const harness::Screen& LocalView() const { return *local(); }
  const std::string& LocalRawOutput() const { return socketMode_ ? localRaw_ : callerRaw_; }

  // The exit status (128 + signal number for a signal), reading output meanwhile; nullopt on a
  // timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kWait);
  // The caller drops the line: the pty master closes (SIGHUP), or in socket mode the caller's end
  // of the socket closes.
  void HangUp();
  // Only the caller's input ends: standard input's pipe closes (pipe mode), while the terminal
  // stays open.
  void CloseInput();
  // Like WaitExit, but nothing of the program's output is read meanwhile: for a program whose
  // output nobody reads. What it wrote can still be read afterwards.
  std::optional<int> WaitExitUnread(std::chrono::milliseconds timeout = kWait);
  bool Running();
  pid_t Pid() const { return pid_; }
  // What the program wrote to a standard error pipe so far (Launch::StderrIsPipe).
  std::string ErrorOutput();

 private:
  enum class PumpResult { Progress, TimedOut, Finished };
  Terminal() = default;

  const harness::Screen* local() const { return socketMode_ ? localScreen_.get() : caller_.get(); }
  int CallerInput() const;
  static std::vector<Terminal*>& LiveTerminals();
  bool HasMore() const;
  PumpResult PumpUntil(std::chrono::steady_clock::time_point deadline, int writableFd = -1);
  bool ReadPty();
  bool ReadSocket();
  void ReapIfExited(bool block);
  void WriteAll(int fd, std::string_view bytes);
  void SendReplies(harness::Screen& screen, int fd);
  template <typename Done>
  bool WaitUntil(Done done, std::chrono::milliseconds timeout);
  void Report(std::string_view what, std::chrono::milliseconds timeout,
              const harness::Screen& screen) const;

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int master_ = -1;
  int callerSocket_ = -1;
  int stdinPipe_ = -1;
  int stderrPipe_ = -1;
  std::string stderrText_;
  bool socketMode_ = false;
  bool filterTelnet_ = true;
  bool answerQueries_ = true;
  bool cp437_ = false;
  bool ptyEnded_ = false;
  bool socketEnded_ = false;
  std::optional<int> status_;
  std::unique_ptr<harness::Screen> caller_;
  std::unique_ptr<harness::Screen> localScreen_;
  std::string callerRaw_;
  std::string localRaw_;
  TelnetStripper telnet_;
};

}  // namespace harness
