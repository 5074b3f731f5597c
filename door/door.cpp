#include "door/door.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "door/keys.h"
#include "door/terminal.h"

namespace door {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The cursor saved and given back (ESC 7, ESC 8), for what is drawn away from it.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";

std::string SgrFor(const Attr& a) {
  std::string s = "\x1b[0;";
  if (a.Fore & 8) s += "1;";
  if (a.Blink) s += "5;";
  s += std::to_string(30 + kPcToAnsi[a.Fore & 7]);
  s += ';';
  s += std::to_string(40 + kPcToAnsi[a.Back & 7]);
  s += 'm';
  return s;
}

std::string CursorTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The cells of one row as they are, from its first column to its last one that shows anything.
// `colour` is what the terminal has on entry and is left as it is after.
void AppendRow(std::string& out, const AnsiTracker& screen, int row, Attr& colour) {
  auto blank = [](const Cell& c) { return c.Ch == ' ' && c.Colour.Back == 0; };
  int last = screen.Columns();
  while (last > 0 && blank(screen.At(row, last))) --last;
  // The bottom right corner is never written: some terminals scroll when it is.
  if (row == screen.Rows() && last == screen.Columns()) --last;
  for (int c = 1; c <= last; ++c) {
    const Cell& cell = screen.At(row, c);
    if (cell.Colour != colour) {
      out += SgrFor(cell.Colour);
      colour = cell.Colour;
    }
    out.push_back(cell.Ch);
  }
}

// Draws `screen` again from nothing, then puts the cursor and colour back where they were.
std::string ScreenOf(const AnsiTracker& screen) {
  std::string out = "\x1b[0m\x1b[2J";
  Attr colour;
  for (int r = 1; r <= screen.Rows(); ++r) {
    std::string row;
    AppendRow(row, screen, r, colour);
    if (!row.empty()) out += CursorTo(r, 1) + row;
  }
  return out + CursorTo(screen.Row(), screen.Column()) + SgrFor(screen.Current());
}

// The rows the game has: a local caller's are the console's, less the status line's last one.
int GameRows(const DoorOptions& o) {
  if (!o.CallerIsLocal) return 25;
  return o.StatusLine ? std::max(1, o.ConsoleRows - 1) : o.ConsoleRows;
}

}  // namespace

Door::Door(DoorOptions options, Caller caller, ClockFn clock)
    : opt_(options),
      caller_(std::move(caller)),
      clock_(std::move(clock)),
      tracker_(80, GameRows(options)) {
  start_ = lastKey_ = Now();
  if (opt_.Telnet) {
    callerOut_ += TelnetFilter::Greeting();
  }
  // The status line keeps the console's last row; the game scrolls above it.
  if (opt_.StatusLine) {
    std::string& console = opt_.CallerIsLocal ? callerOut_ : localOut_;
    console += "\x1b[1;" + std::to_string(opt_.ConsoleRows - 1) + "r\x1b[H";
  }
  if (!opt_.EarlyInput.empty()) TakeInput(opt_.EarlyInput, true);
}

Door::~Door() {
  // The terminal is left as it was found: the whole screen scrolls again, the colour is plain and
  // the cursor stands below the game, on the emptied status line. These are the last bytes sent,
  // so the status line is not drawn again after them.
  const std::string plain = "\x1b[0m";
  if (opt_.StatusLine) {
    std::string& console = opt_.CallerIsLocal ? callerOut_ : localOut_;
    console += "\x1b[r\x1b[" + std::to_string(opt_.ConsoleRows) + ";1H" + plain + "\x1b[K";
  }
  if (!(opt_.StatusLine && opt_.CallerIsLocal) && caller_.Ansi) callerOut_ += plain;
  if (!opt_.StatusLine && opt_.LocalOutFd >= 0) localOut_ += plain;
  // Last words go out if the line still takes them; nothing may be thrown from here.
  ended_ = true;
  try {
    SendBuffers();
  } catch (const SessionEnded&) {
  }
}

Clock::time_point Door::Now() const { return clock_ ? clock_() : Clock::now(); }

void Door::SetProgramName(std::string name) { programName_ = std::move(name); }

void Door::Emit(std::string_view cp437) {
  // A NUL shows nothing, and a BBS that relays our bytes may take it for the end of a text.
  std::string withoutNul;
  if (cp437.find('\0') != std::string_view::npos) {
    withoutNul.assign(cp437);
    std::erase(withoutNul, '\0');
    cp437 = withoutNul;
  }
  if (noticeRow_) TakeNoticeAway();
  tracker_.Feed(cp437);
  if (carrierLost_) return;
  if (opt_.Utf8) {
    std::string utf8;
    callerEnc_.Feed(cp437, utf8);
    callerOut_ += opt_.Telnet ? TelnetFilter::Escape(utf8) : utf8;
  } else {
    callerOut_ += opt_.Telnet ? TelnetFilter::Escape(cp437) : std::string(cp437);
  }
  if (opt_.LocalOutFd >= 0) {
    if (opt_.LocalUtf8)
      localEnc_.Feed(cp437, localOut_);
    else
      localOut_.append(cp437);
  }
}

// Bytes over the screen the game drew, not part of it: the tracker does not follow them, so the
// screen can be put back as it was.
void Door::Overlay(std::string_view cp437) {
  if (carrierLost_) return;
  const std::string bytes = opt_.Utf8 ? Cp437ToUtf8(cp437) : std::string(cp437);
  callerOut_ += opt_.Telnet ? TelnetFilter::Escape(bytes) : bytes;
  if (opt_.LocalOutFd >= 0) localOut_ += opt_.LocalUtf8 ? Cp437ToUtf8(cp437) : std::string(cp437);
}

std::chrono::seconds Door::WarningBefore() const {
  return opt_.InactivityMinutes >= 2 ? std::chrono::seconds(60) : std::chrono::seconds(30);
}

// A minute before the inactivity timeout the caller is told on one line near the bottom, the
// cursor left where the game has it; the line is put back at the next key or output.
void Door::WarnInactivity() {
  warned_ = true;
  if (!caller_.Ansi) return;
  const int rows = tracker_.Rows();
  noticeRow_ = tracker_.Row() == rows && rows > 1 ? rows - 1 : rows;
  const std::string text = std::string("(*** Inactivity timeout in ") +
                           (WarningBefore().count() >= 60 ? "one minute" : "30 seconds") +
                           ": press a key to keep playing ***)";
  Attr warning;
  warning.Fore = 12;
  std::string out(kSaveCursor);
  out += CursorTo(noticeRow_, 1) + SgrFor(warning) + text + "\x1b[K";
  out += kRestoreCursor;
  if (tracker_.ColourKnown()) out += SgrFor(tracker_.Current());
  Overlay(out);
}

void Door::TakeNoticeAway() {
  const int row = noticeRow_;
  noticeRow_ = 0;
  std::string out(kSaveCursor);
  out += CursorTo(row, 1) + "\x1b[0m";
  Attr colour;
  AppendRow(out, tracker_, row, colour);
  out += "\x1b[0m\x1b[K";
  out += kRestoreCursor;
  if (tracker_.ColourKnown()) out += SgrFor(tracker_.Current());
  Overlay(out);
}

void Door::Write(std::string_view text) { Emit(text); }

void Door::WriteLine(std::string_view text) {
  Emit(text);
  Emit("\r\n");
}

void Door::ClearScreen() { Emit("\x1b[2J\x1b[H"); }

void Door::ClearToEol() { Emit("\x1b[K"); }

void Door::MoveCursor(int column, int row) {
  Emit("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void Door::SetColors(int fore, int back) {
  Attr a;
  a.Blink = fore >= 16;
  a.Fore = fore & 15;
  a.Back = back & 7;
  if (tracker_.ColourKnown() && tracker_.Current() == a) return;
  Emit(SgrFor(a));
  tracker_.SetColour(a);
}

void Door::SetBack(int back) {
  const Attr& cur = tracker_.Current();
  SetColors(cur.Fore | (cur.Blink ? 16 : 0), back);
}

Door::Written Door::WriteAll(int fd, const std::string& bytes) {
  const auto stallEnd = Clock::now() + opt_.WriteStallLimit;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = WriteSome(fd, bytes.data() + done, bytes.size() - done);
    ++writeCalls_;
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const Written waited = WaitWritable(fd, stallEnd);
      if (waited != Written::All) return waited;
      continue;
    }
    return Written::Failed;
  }
  return Written::All;
}

// While nobody reads what we write, the caller's side still counts: the end of their input or a
// hang-up signal ends the session at once instead of when the stall runs out.
Door::Written Door::WaitWritable(int fd, Clock::time_point stallEnd) {
  for (;;) {
    pollfd fds[2];
    nfds_t count = 0;
    fds[count++] = pollfd{fd, POLLOUT | POLLRDHUP, 0};
    if (opt_.InFd != fd) fds[count++] = pollfd{opt_.InFd, POLLRDHUP, 0};
    const auto left = stallEnd - Clock::now();
    if (left <= Clock::duration::zero()) return Written::Failed;
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec ts{
        static_cast<time_t>(secs.count()),
        static_cast<long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - secs).count())};
    const int r = ::ppoll(fds, count, &ts, WaitMask());
    if (HangUpReceived()) return Written::CallerGone;
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return Written::Failed;
    if (count > 1 && (fds[1].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)))
      return Written::CallerGone;
    const bool isCallerLine = fd == opt_.OutFd;
    if (fds[0].revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL))
      return isCallerLine ? Written::CallerGone : Written::Failed;
    if (fds[0].revents & POLLOUT) return Written::All;
  }
}

// The status line's text, 79 columns (the last one is left alone, so the bottom row never scrolls).
// The time left and the keys always show in full: what does not fit is cut from the caller's
// name first, then from the program's. F1's help takes the name's place.
std::string Door::StatusText(int minutesLeft) const {
  constexpr std::size_t kWidth = 79;
  const std::string time = "   Time left: " + std::to_string(minutesLeft) + " min";
  const std::string keys = statusHelp_ ? "F2 chat  F7 +5  F8 -5  F10 eject " : "F1 keys ";
  std::string head = " " + programName_ + " - Node " + std::to_string(caller_.Node);
  std::string name;
  if (!statusHelp_)
    name = caller_.FirstName + (caller_.LastName.empty() ? "" : " ") + caller_.LastName;
  const std::size_t fixed = time.size() + 1 + keys.size();
  std::size_t room = kWidth > fixed ? kWidth - fixed : 0;
  if (head.size() > room) head.resize(room);
  room -= head.size();
  std::string text = head;
  const std::string gap = "   ";
  if (!name.empty() && room > gap.size()) {
    name.resize(std::min(name.size(), room - gap.size()));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    text += gap + name;
    room -= gap.size() + name.size();
  }
  // The caller's character set, where the name leaves room for it.
  const std::string& charset = opt_.CharsetLabel;
  if (!statusHelp_ && !charset.empty() && room >= gap.size() + charset.size())
    text += gap + charset;
  text += time;
  text.resize(std::min(kWidth, std::max(text.size() + 1, kWidth - keys.size())), ' ');
  text += keys;
  text.resize(kWidth, ' ');
  return text;
}

void Door::DrawStatus(std::string& out) {
  const int left = MinutesLeft();
  lastStatusMinutes_ = left;
  const std::string text = StatusText(left);
  Attr st;
  st.Fore = opt_.StatusFore & 15;
  st.Back = opt_.StatusBack & 7;
  std::string line =
      "\x1b"
      "7\x1b[" +
      std::to_string(opt_.ConsoleRows) + ";1H" + SgrFor(st);
  if (&out == &callerOut_ ? opt_.Utf8 : opt_.LocalUtf8)
    line += Cp437ToUtf8(text);
  else
    line += text;
  line +=
      "\x1b"
      "8" +
      SgrFor(tracker_.Current());
  out += line;
}

void Door::Flush() {
  if (opt_.StatusLine) {
    std::string& console = opt_.CallerIsLocal ? callerOut_ : localOut_;
    if (!console.empty() || lastStatusMinutes_ != MinutesLeft()) DrawStatus(console);
  }
  SendBuffers();
}

void Door::SendBuffers() {
  bool callerGone = false;
  if (!localOut_.empty()) {
    if (opt_.LocalOutFd >= 0) {
      const Written w = WriteAll(opt_.LocalOutFd, localOut_);
      if (w == Written::Failed) opt_.LocalOutFd = -1;  // the console went away; the caller plays on
      callerGone = w == Written::CallerGone;
    }
    localOut_.clear();
  }
  if (carrierLost_) {
    callerOut_.clear();
    return;
  }
  if (!callerGone && !callerOut_.empty())
    callerGone = WriteAll(opt_.OutFd, callerOut_) != Written::All;
  callerOut_.clear();
  if (callerGone) {
    carrierLost_ = true;
    if (!ended_) End(EndReason::CarrierLost);
  }
}

std::string Door::EndText(EndReason reason) const {
  switch (reason) {
    case EndReason::CarrierLost:
      return "Carrier Dropped, returning to BBS.";
    case EndReason::TimeUp:
      return "(*** Time limit exceeded ***)";
    case EndReason::SysopEject:
      return "The SYSOP has terminated the game and is returning you to the BBS!";
    case EndReason::Inactivity:
      return "(*** Inactivity timeout ***)";
    case EndReason::Finished:
      return {};
  }
  return {};
}

void Door::End(EndReason reason) {
  if (reason == EndReason::CarrierLost) carrierLost_ = true;
  if (!ended_) {
    ended_ = true;
    const std::string text = EndText(reason);
    if (reason == EndReason::CarrierLost)
      lineEndedAtOnce_ = Now() - start_ < std::chrono::seconds(1);
    else
      endNotice_ = text;
    SetColors(12, 0);
    if (reason == EndReason::CarrierLost) {
      // Only the console can still read it.
      if (opt_.LocalOutFd >= 0) localOut_ += "\r\n" + text + "\r\n";
      if (opt_.CallerIsLocal) carrierLost_ = false;
    } else if (!text.empty()) {
      WriteLine();
      WriteLine(text);
    }
    try {
      Flush();
    } catch (const SessionEnded&) {
    }
    if (reason == EndReason::CarrierLost) carrierLost_ = true;
  }
  throw SessionEnded{reason};
}

int Door::MinutesLeft() const {
  const auto allowed = std::chrono::minutes(opt_.MinutesAllowed + extraMinutes_);
  const auto left = std::chrono::duration_cast<std::chrono::seconds>(allowed - (Now() - start_));
  if (left.count() <= 0) return 0;
  return static_cast<int>((left.count() + 59) / 60);
}

void Door::AddMinutes(int minutes) { extraMinutes_ += minutes; }

void Door::CheckDeadlines() {
  const auto now = Now();
  if (now - start_ >= std::chrono::minutes(opt_.MinutesAllowed + extraMinutes_))
    End(EndReason::TimeUp);
  if (opt_.InactivityMinutes > 0) {
    const auto idle = now - lastKey_;
    const auto limit = std::chrono::minutes(opt_.InactivityMinutes);
    if (idle >= limit) End(EndReason::Inactivity);
    if (!warned_ && idle >= limit - WarningBefore()) WarnInactivity();
  }
}

bool Door::ReadAvailable(int fd, bool isCallerLine) {
  char buf[4096];
  const ssize_t n = ReadSome(fd, buf, sizeof buf);
  if (n == 0) return false;
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
  TakeInput(std::string_view(buf, static_cast<std::size_t>(n)), isCallerLine);
  return true;
}

void Door::TakeInput(std::string_view bytes, bool isCallerLine) {
  std::string data;
  if (isCallerLine && (opt_.Telnet || opt_.FilterTelnet)) {
    std::string replies;
    data = telnet_.Feed(bytes, replies);
    if (opt_.Telnet) callerOut_ += replies;
    bytes = data;
  }
  const bool utf8 = isCallerLine ? opt_.Utf8 : opt_.LocalUtf8;
  // A UTF-8 terminal the kit treats as CP437 still has its UTF-8 read as such.
  TypedUtf8& typed = isCallerLine ? callerTyped_ : localTyped_;
  const std::string converted =
      utf8 ? (isCallerLine ? callerUtf8In_ : localUtf8In_).Feed(bytes) : typed.Feed(bytes);
  EscapeTiming& esc = isCallerLine ? callerEsc_ : localEsc_;
  const auto now = Now();
  if (!typed.Holding())
    esc.HeldSince.reset();
  else if (!esc.HeldSince)
    esc.HeldSince = now;
  TakeKeys(converted, isCallerLine, now);
}

void Door::TakeKeys(std::string_view bytes, bool isCallerLine, Clock::time_point now) {
  if (bytes.empty()) return;
  KeyDecoder& keys = isCallerLine ? callerKeys_ : localKeys_;
  EscapeTiming& esc = isCallerLine ? callerEsc_ : localEsc_;
  if (now >= esc.LateRestUntil) keys.Settle();
  const bool wasPending = keys.Pending();
  keys.Feed(bytes);
  warned_ = false;
  if (noticeRow_) TakeNoticeAway();
  if (!keys.Pending())
    esc.Since.reset();
  else if (!wasPending || !esc.Since)
    esc.Since = now;
  lastKey_ = now;
}

std::chrono::milliseconds Door::EscapeWaitOf(bool isCallerLine) const {
  return isCallerLine && !opt_.CallerIsLocal ? opt_.EscapeWait : opt_.ConsoleEscapeWait;
}

// `reached` is how far the clock has come: a wait that timed out reached its deadline.
void Door::ResolveQuietEscapes(Clock::time_point reached) {
  for (const bool callerLine : {true, false}) {
    KeyDecoder& keys = callerLine ? callerKeys_ : localKeys_;
    EscapeTiming& esc = callerLine ? callerEsc_ : localEsc_;
    // A byte held for the rest of a UTF-8 sequence that never came was the PC's own character.
    if (esc.HeldSince && reached >= *esc.HeldSince + EscapeWaitOf(callerLine)) {
      esc.HeldSince.reset();
      TakeKeys((callerLine ? callerTyped_ : localTyped_).Release(), callerLine, reached);
    }
    if (!keys.Pending() || !esc.Since) continue;
    const auto due = *esc.Since + EscapeWaitOf(callerLine);
    if (reached < due) continue;
    keys.Resolve();
    esc.LateRestUntil = due + EscapeWaitOf(callerLine);
    esc.Since.reset();
  }
}

void Door::WaitForInput(std::optional<Clock::time_point> until) {
  CheckDeadlines();  // first, so that a warning it gives goes out with the flush
  Flush();
  auto now = Now();
  auto deadline = start_ + std::chrono::minutes(opt_.MinutesAllowed + extraMinutes_);
  if (opt_.InactivityMinutes > 0) {
    const auto timeout = lastKey_ + std::chrono::minutes(opt_.InactivityMinutes);
    deadline = std::min(deadline, warned_ ? timeout : timeout - WarningBefore());
  }
  if (until) deadline = std::min(deadline, *until);
  if (opt_.StatusLine) {
    // The status clock shows whole minutes: wake when the shown figure changes.
    const auto used = now - start_;
    const auto nextMinute = start_ + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::ceil<std::chrono::minutes>(used + 1ms));
    deadline = std::min(deadline, nextMinute);
  }
  for (const bool callerLine : {true, false}) {
    const EscapeTiming& esc = callerLine ? callerEsc_ : localEsc_;
    if ((callerLine ? callerKeys_ : localKeys_).Pending())
      deadline = std::min(deadline, esc.Since.value_or(now) + EscapeWaitOf(callerLine));
    if (esc.HeldSince) deadline = std::min(deadline, *esc.HeldSince + EscapeWaitOf(callerLine));
  }

  pollfd fds[3];
  nfds_t count = 0;
  fds[count++] = pollfd{opt_.InFd, POLLIN, 0};
  const bool local = opt_.LocalInFd >= 0 && opt_.LocalInFd != opt_.InFd;
  if (local) fds[count++] = {opt_.LocalInFd, POLLIN, 0};
  const nfds_t wakeAt = count;
  if (wakeFd_ >= 0) fds[count++] = {wakeFd_, POLLIN, 0};
  const auto wait = std::max(Clock::duration::zero(), deadline - now);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(wait);
  timespec ts{
      static_cast<time_t>(secs.count()),
      static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wait - secs).count())};
  const int r = ::ppoll(fds, count, &ts, WaitMask());
  if (HangUpReceived()) End(EndReason::CarrierLost);
  if (r < 0) {
    if (errno == EINTR) return;
    End(EndReason::CarrierLost);
  }
  ResolveQuietEscapes(r == 0 ? deadline : Now());
  if (r == 0) {
    CheckDeadlines();
    return;
  }
  if (fds[0].revents) {
    if (!ReadAvailable(fds[0].fd, true) ||
        ((fds[0].revents & (POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) ||
        ((fds[0].revents & POLLHUP) && !(fds[0].revents & POLLIN)))
      End(EndReason::CarrierLost);
  }
  if (wakeFd_ >= 0 && fds[wakeAt].revents) woken_ = true;
  if (local && fds[1].revents) {
    if (!ReadAvailable(fds[1].fd, false) || (fds[1].revents & (POLLERR | POLLNVAL)))
      opt_.LocalInFd = -1;  // the console went away; the caller plays on
  }
}

void Door::Chat() {
  // The sysop and the caller type to each other; the sysop ends it with F2 or ESC. Then the
  // screen from before comes back whole, with the prompt the caller was answering.
  const AnsiTracker before = tracker_;
  SetColors(14, 0);
  WriteLine();
  WriteLine("[Chat with the sysop]");
  SetColors(15, 0);
  for (;;) {
    KeyDecoder& console = opt_.CallerIsLocal ? callerKeys_ : localKeys_;
    int k = -1;
    bool fromConsole = false;
    if (console.HasKey()) {
      k = console.NextKey();
      fromConsole = true;
    } else if (callerKeys_.HasKey()) {
      k = callerKeys_.NextKey();
    } else {
      WaitForInput(std::nullopt);
      continue;
    }
    if (fromConsole && (k == KeyF2 || k == KeyEscape)) break;
    SetColors(fromConsole ? 11 : 15, 0);
    if (k == KeyEnter) {
      WriteLine();
    } else if (k == KeyBackspace) {
      Emit("\b \b");
    } else if (IsPrintable(k)) {
      Emit(std::string(1, static_cast<char>(k)));
    }
  }
  Emit(ScreenOf(before));
}

void Door::HandleSysopKey(int key) {
  switch (key) {
    case KeyF1:
      statusHelp_ = !statusHelp_;
      break;
    case KeyF2:
      Chat();
      break;
    case KeyF7:
      AddMinutes(5);
      break;
    case KeyF8:
      AddMinutes(-5);
      break;
    case KeyF10:
      End(EndReason::SysopEject);
    default:
      break;
  }
  lastStatusMinutes_ = -1;  // redraw with the new figure
}

int Door::ReadKey() { return *ReadKeyUnlessWoken(-1); }

std::optional<int> Door::ReadKeyUnlessWoken(int wake) {
  wakeFd_ = wake;
  woken_ = false;
  struct Unwatch {
    int& Fd;
    ~Unwatch() { Fd = -1; }
  } unwatch{wakeFd_};
  for (;;) {
    KeyDecoder& console = opt_.CallerIsLocal ? callerKeys_ : localKeys_;
    while (console.HasKey()) {
      const int k = console.NextKey();
      if (k == KeyF1 || k == KeyF2 || k == KeyF7 || k == KeyF8 || k == KeyF10) {
        HandleSysopKey(k);
        continue;
      }
      return k;
    }
    if (callerKeys_.HasKey()) return callerKeys_.NextKey();
    if (woken_) return std::nullopt;
    WaitForInput(std::nullopt);
  }
}

bool Door::KeyWaiting() {
  if (callerKeys_.HasKey() || localKeys_.HasKey()) return true;
  pollfd fds[2];
  nfds_t count = 0;
  fds[count++] = pollfd{opt_.InFd, POLLIN, 0};
  if (opt_.LocalInFd >= 0 && opt_.LocalInFd != opt_.InFd)
    fds[count++] = {opt_.LocalInFd, POLLIN, 0};
  if (::poll(fds, count, 0) > 0) {
    if (fds[0].revents && !ReadAvailable(fds[0].fd, true)) End(EndReason::CarrierLost);
    if (count > 1 && fds[1].revents && !ReadAvailable(fds[1].fd, false)) opt_.LocalInFd = -1;
  }
  if (HangUpReceived()) End(EndReason::CarrierLost);
  return callerKeys_.HasKey() || localKeys_.HasKey();
}

void Door::Sleep(std::chrono::milliseconds duration) { Sleep(duration, -1); }

void Door::Sleep(std::chrono::milliseconds duration, int wake) {
  const auto until = Now() + duration;
  wakeFd_ = wake;
  woken_ = false;
  try {
    while (Now() < until && !woken_) WaitForInput(until);
  } catch (...) {
    wakeFd_ = -1;
    throw;
  }
  wakeFd_ = -1;
}

bool Door::IsPrintable(int key) const {
  // Printable ASCII and the CP437 pictures; no control or escape byte can reach a file.
  return (key >= 32 && key <= 126) || (key >= 128 && key <= 254);
}

std::string Door::ReadField(std::size_t maxLength, bool field) {
  const Attr saved = tracker_.Current();
  if (field && maxLength > 0) {
    SetColors(saved.Fore, 1);
    Emit(std::string(maxLength, ' '));
    Emit("\x1b[" + std::to_string(maxLength) + "D");
  }
  std::string text;
  for (;;) {
    const int k = ReadKey();
    if (k == KeyEnter) break;
    if (k == KeyBackspace || k == KeyLeft) {
      if (!text.empty()) {
        text.pop_back();
        Emit("\b \b");
      }
      continue;
    }
    if (IsPrintable(k) && text.size() < maxLength) {
      text.push_back(static_cast<char>(k));
      Emit(std::string(1, static_cast<char>(k)));
    }
  }
  if (field) SetColors(saved.Fore | (saved.Blink ? 16 : 0), saved.Back);
  WriteLine();
  return text;
}

std::string Door::ReadLine(std::size_t maxLength) { return ReadField(maxLength, false); }

void Door::ShowSection(char letter, std::string_view fileName, const ScreenSections* file) {
  if (!file) {
    WriteLine("File " + std::string(fileName) + " missing");
    return;
  }
  Emit(file->Section(letter));
}

}  // namespace door
