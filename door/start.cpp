#include "door/start.h"

#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <filesystem>

#include "door/charset.h"
#include "door/cmdline.h"
#include "door/dropfile.h"
#include "door/keys.h"
#include "door/terminal.h"

namespace door {
namespace {

bool LocaleIsUtf8() {
  // A locale that is named but not installed still tells what the terminal speaks.
  if (std::setlocale(LC_CTYPE, "") == nullptr)
    return LocaleNameSaysUtf8(LocaleNameFromEnvironment());
  const char* cs = nl_langinfo(CODESET);
  const bool utf8 = cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

int TerminalRows(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row >= 3) return ws.ws_row;
  return 25;
}

// The game draws on 24 rows; the status line takes a row below them. On a console of 24 rows
// (what most terminal programs open with) it stays off, so that no picture scrolls by a row.
void TakeConsole(DoorOptions& o, int fd, bool statusWanted) {
  o.ConsoleRows = TerminalRows(fd);
  o.StatusLine = statusWanted && o.ConsoleRows > 24;
}

// A name typed at the console splits at its first blank, like a drop file's full name.
void AskLocalName(Door& line, Caller& caller) {
  std::string first, last;
  line.ClearScreen();
  while (first.empty()) {
    line.SetColors(15, 0);
    line.Write("Please enter your name: ");
    std::string name = line.ReadField(61, false);
    const auto b = name.find_first_not_of(' ');
    name = b == std::string::npos ? "" : name.substr(b);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const auto blank = name.find(' ');
    first = name.substr(0, blank);
    if (blank != std::string::npos) {
      last = name.substr(name.find_first_not_of(' ', blank));
    }
  }
  while (last.empty()) {
    line.Write("Please enter your last name: ");
    last = line.ReadField(30, false);
    while (!last.empty() && last.front() == ' ') last.erase(0, 1);
    while (!last.empty() && last.back() == ' ') last.pop_back();
  }
  caller.FirstName = first.substr(0, 30);
  caller.LastName = last.substr(0, 30);
}

// CHARSET AUTO asks the terminal; without an answer (or ANSI to ask with) the locale decides
// for a terminal on our standard input/output or the console, and the PC character set for a
// socket, whose far end the locale says nothing about. None of the drop files read here names a
// character set.
bool ChooseUtf8(Charset setting, bool ansi, bool socket, DoorOptions& o) {
  if (setting != Charset::Auto) return setting == Charset::Utf8;
  if (ansi) {
    ProbeResult probe = ProbeTerminal(o.InFd, o.OutFd, kCharsetProbeLimit);
    o.EarlyInput = std::move(probe.Typed);
    if (probe.Utf8) return *probe.Utf8;
  }
  return !socket && LocaleIsUtf8();
}

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool IsDevNull(int fd) {
  struct stat got {
  }, null{};
  return fstat(fd, &got) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(got.st_mode) &&
         got.st_rdev == null.st_rdev;
}

void WriteOut(int fd, const std::string& bytes) {
  if (::write(fd, bytes.data(), bytes.size()) < 0) {
  }
}

}  // namespace

bool ErrorOutputIsSysopsOnly() {
  struct stat err {};
  if (fstat(STDERR_FILENO, &err) != 0) return false;
  if (S_ISREG(err.st_mode)) return true;
  if (!S_ISCHR(err.st_mode) || !isatty(STDERR_FILENO)) return false;
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    struct stat other {};
    if (fstat(fd, &other) == 0 && S_ISCHR(other.st_mode) && other.st_rdev == err.st_rdev)
      return false;
  }
  return true;
}

void ReportStartFailure(const std::string& text, const std::string& detail) {
  // Before the connection is open the caller, if any, is on standard output.
  WriteOut(STDOUT_FILENO, text + "\r\n");
  if (ErrorOutputIsSysopsOnly() && !SameFile(STDOUT_FILENO, STDERR_FILENO))
    WriteOut(STDERR_FILENO, text + (detail.empty() ? "" : " (" + detail + ")") + "\n");
}

Handover StartSession(const std::vector<std::string>& args, const std::string& controlName,
                      const std::string& programName, bool askLocalName) {
  InstallSignalHandling();
  const auto cmd = ParseCommandLine(args);
  if (!cmd.Value) throw StartFailed("ERROR: " + cmd.Error);
  const CommandLine& cl = *cmd.Value;

  const auto ctl = LoadControlFile(std::filesystem::current_path(), controlName + cl.CtlSuffix);
  if (!ctl.Value) throw StartFailed("ERROR: " + ctl.Error, ctl.Detail);

  Handover s;
  s.Control = *ctl.Value;
  if (!s.Control.TypeGiven && !cl.Local)
    throw StartFailed("ERROR: " + controlName + cl.CtlSuffix + " names no BBSTYPE");
  s.Local = cl.Local || s.Control.Type == BbsType::Local;

  Caller caller;
  caller.BbsName = s.Control.BbsName;
  caller.SysopName = s.Control.SysopFirst + " " + s.Control.SysopLast;
  caller.Node = cl.Node > 0 ? cl.Node : 1;

  DoorOptions o;
  o.StatusFore = s.Control.StatFore;
  o.StatusBack = s.Control.StatBack;
  o.InactivityMinutes = s.Control.InactivityMinutes;
  o.MinutesAllowed = s.Control.MaxTime;

  bool onSocket = false;
  if (s.Local) {
    int fd =
        isatty(STDIN_FILENO) ? STDIN_FILENO : ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || !isatty(fd)) throw StartFailed("ERROR: Local mode needs a terminal");
    MakeRaw(fd);
    o.InFd = fd;
    o.OutFd = fd == STDIN_FILENO && isatty(STDOUT_FILENO) ? STDOUT_FILENO : fd;
    o.CallerIsLocal = true;
    TakeConsole(o, o.OutFd, s.Control.StatusLine);
    caller.Ansi = true;
  } else {
    const std::filesystem::path where =
        cl.DropPath.empty() ? std::filesystem::current_path() : std::filesystem::path(cl.DropPath);
    const auto drop = LoadDropFile(where, s.Control.Type, cl.Node, s.Control.Door32Time);
    if (!drop.Value) throw StartFailed(drop.Error);
    const DropInfo& d = *drop.Value;
    caller.FirstName = d.FirstName;
    caller.LastName = d.LastName;
    caller.Ansi = d.Ansi;
    if (cl.Node <= 0 && d.Node > 0) caller.Node = d.Node;  // the loader never leaves it 0
    o.MinutesAllowed = std::min(std::max(d.MinutesLeft, 0), s.Control.MaxTime);
    onSocket = ConnectionFor(d, s.Control.Door32Socket) == Connection::Socket;
    if (onSocket) {
      if (fcntl(d.Handle, F_GETFD) < 0)
        throw StartFailed("ERROR: DOOR32.SYS names socket " + std::to_string(d.Handle) +
                          ", which the BBS did not hand to this program");
      o.InFd = o.OutFd = d.Handle;
      o.Telnet = SocketSpeaksTelnet(s.Control.Telnet, d);
      o.FilterTelnet = true;
      // A sysop watching at a terminal sees the caller's screen and the status line there.
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        MakeRaw(STDIN_FILENO);
        MakeNonBlocking(STDIN_FILENO);
        o.LocalInFd = STDIN_FILENO;
        o.LocalOutFd = STDOUT_FILENO;
        o.LocalUtf8 = s.Control.Output != Charset::Cp437 && LocaleIsUtf8();
        TakeConsole(o, STDOUT_FILENO, s.Control.StatusLine);
      }
    } else {
      o.InFd = STDIN_FILENO;
      o.OutFd = STDOUT_FILENO;
      if (IsDevNull(STDIN_FILENO))
        s.Notes.push_back(
            "the caller's input is /dev/null: the BBS hands the door no caller (run it with the "
            "caller on standard input/output, or on a socket named in DOOR32.SYS)");
      // Linux BBSes hand native doors a pseudo-terminal in line mode with echo on and the
      // eighth bit stripped: without raw mode keys would come only after Enter, and no CP437.
      if (isatty(STDIN_FILENO)) MakeRaw(STDIN_FILENO);
      if (isatty(STDOUT_FILENO) && !isatty(STDIN_FILENO)) MakeRaw(STDOUT_FILENO);
    }
  }
  MakeNonBlocking(o.InFd);
  if (o.OutFd != o.InFd) MakeNonBlocking(o.OutFd);
  o.Utf8 = ChooseUtf8(s.Control.Output, caller.Ansi, onSocket, o);
  o.CharsetLabel = CharsetLabel(o.Utf8);

  s.Line = std::make_unique<Door>(o, caller);
  s.Line->SetProgramName(programName);
  if (s.Local && askLocalName) AskLocalName(*s.Line, caller);
  s.Line->SetCaller(caller);
  return s;
}

}  // namespace door
