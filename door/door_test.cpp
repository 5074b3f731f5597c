#include "door/door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "door/keys.h"
#include "door/testing/caller_line.h"

namespace door {
namespace {

using namespace std::chrono_literals;

using testing::CallerLine;

// What a terminal shows after these bytes, row by row, as the kit's own tracker follows them.
std::vector<std::string> Shown(const AnsiTracker& t) {
  // Blanks at the end of a row are cut, so a row that was erased equals one overwritten with
  // blanks. Colour is not part of the result; tests that care about it compare At(r, c).Colour as
  // well.
  std::vector<std::string> rows;
  for (int r = 1; r <= t.Rows(); ++r) {
    std::string row;
    for (int c = 1; c <= t.Columns(); ++c) row.push_back(t.At(r, c).Ch);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    rows.push_back(row);
  }
  return rows;
}

const Caller kCaller{"Ann", "Lee", "BBS", "Sys", true, 2};

// The key is already there when ReadKey runs, and the buffer must go out all the same: the clear
// and forty coloured lines arrive as a single write. Before that the count is 0, so neither
// colours nor line ends may cause a flush.
TEST(Door, AScreenIsOneWriteAndWaitsFlushFirst) {
  CallerLine l({}, kCaller);
  l.Line().ClearScreen();
  for (int i = 0; i < 40; ++i) {
    l.Line().SetColors(i % 16, 0);
    l.Line().WriteLine("line " + std::to_string(i));
  }
  EXPECT_EQ(l.Line().WriteCalls(), 0u);
  EXPECT_EQ(l.Received(), "");
  l.Type("x");
  EXPECT_EQ(l.Line().ReadKey(), 'x');
  EXPECT_EQ(l.Line().WriteCalls(), 1u);
  const std::string got = l.Received();
  EXPECT_NE(got.find("line 39\r\n"), std::string::npos);
}

// PC colours are 8 for bright plus a base colour, and PC and ANSI number the bases differently. 14
// is 8 + 6, sent as bold and 33; 17 is 16 + 1, sent as blink and 34. The second SetColors(14, 0)
// sends nothing, so a and b stand side by side.
TEST(Door, ColourIsSentOnlyWhenItChanges) {
  CallerLine l({}, kCaller);
  l.Line().SetColors(14, 0);
  l.Line().Write("a");
  l.Line().SetColors(14, 0);
  l.Line().Write("b");
  l.Line().SetColors(17, 0);  // 16 and above blink
  l.Line().Write("c");
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "\x1b[0;1;33;40mab\x1b[0;5;34;40mc");
}

// The section letter at the start of the line picks the text and is not sent. The tracker follows
// the escape inside the file: bold with 33 on black is the same as SetColors(14, 0), so no second
// sequence comes before the exclamation mark.
TEST(Door, ColourInsideAScreenFileIsFollowed) {
  CallerLine l({}, kCaller);
  const ScreenSections file = ScreenSections::Of("bHello \x1b[1;33mthere\r\n");
  l.Line().ShowSection('b', "RESOURCE.ANS", &file);
  l.Line().SetColors(14, 0);  // already yellow: nothing to send
  l.Line().Write("!");
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "Hello \x1b[1;33mthere\r\n!");
}

// MoveCursor takes the column first. Five characters from column 40 leave the cursor at 45, and
// the line end then gives column 1 of row 6.
TEST(Door, CursorIsReadBack) {
  CallerLine l({}, kCaller);
  l.Line().MoveCursor(40, 5);
  l.Line().Write("2.50B");
  EXPECT_EQ(l.Line().Column(), 45);
  EXPECT_EQ(l.Line().Row(), 5);
  l.Line().WriteLine();
  EXPECT_EQ(l.Line().Column(), 1);
  EXPECT_EQ(l.Line().Row(), 6);
  l.Line().ClearScreen();
  EXPECT_EQ(l.Line().Row(), 1);
}

// Characters beyond the maximum are dropped while Enter still ends the input, and a backspace on
// an empty line does nothing. In the fifth case the first 0x7f removes the a, the other two find
// nothing to remove, and z is left.
TEST(Door, LineAndFieldEditing) {
  struct Case {
    std::string typed;
    std::size_t max;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"ab\bc\r", 10, "ac"},
      {"abcdef\r", 3, "abc"},
      {"\b\bx\r", 5, "x"},
      {"a\x01\x1b[31mb\x07\r", 10, "ab"},  // no control or escape survives
      {"a\x7f\x7f\x7fz\r\n", 10, "z"},
      {"\xe1\xdb\r", 10, "\xe1\xdb"},  // CP437 letters and pictures are printable
  };
  // Each case gets a session of its own, so what one leaves unread, such as the line feed after a
  // carriage return, cannot reach the next.
  for (const auto& c : cases) {
    CallerLine l({}, kCaller);
    l.Type(c.typed);
    EXPECT_EQ(l.Line().ReadField(c.max, false), c.result) << ::testing::PrintToString(c.typed);
  }
}

// A field of four sends four blanks on blue and then moves four columns back, so typing starts at
// the left edge of the area. At Enter the colours from before the field, 15 on 0, have to be back
// before the line end.
TEST(Door, FieldShowsBlanksOnBlueAndEchoes) {
  CallerLine l({}, kCaller);
  l.Line().SetColors(15, 0);
  l.Type("Hi\r");
  EXPECT_EQ(l.Line().ReadField(4, true), "Hi");
  l.Line().Flush();
  const std::string out = l.Received();
  EXPECT_NE(out.find("\x1b[0;1;37;44m    \x1b[4D"), std::string::npos)
      << ::testing::PrintToString(out);
  EXPECT_NE(out.find("Hi"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;1;37;40m\r\n"), std::string::npos);
}

TEST(Door, HangUpEndsTheWait) {
  CallerLine l({}, kCaller);
  l.HangUp();
  try {
    l.Line().ReadKey();
    FAIL() << "no end";
  } catch (const SessionEnded& e) {
    EXPECT_EQ(e.Reason, EndReason::CarrierLost);
  }
}

// The minutes left are rounded up: 30 seconds count as 1, and five more minutes make 5.5, shown as
// 6. Six further minutes bring the clock to 15.5 of the 15 now allowed, so the next wait ends the
// session.
TEST(Door, TimeLimitEndsTheSessionWithItsText) {
  DoorOptions o;
  o.MinutesAllowed = 10;
  CallerLine l(o, kCaller, true);
  EXPECT_EQ(l.Line().MinutesLeft(), 10);
  l.AdvanceClock(9min + 30s);
  EXPECT_EQ(l.Line().MinutesLeft(), 1);
  l.Line().AddMinutes(5);  // F7
  EXPECT_EQ(l.Line().MinutesLeft(), 6);
  l.AdvanceClock(6min);
  try {
    l.Line().ReadKey();
    FAIL() << "no end";
  } catch (const SessionEnded& e) {
    EXPECT_EQ(e.Reason, EndReason::TimeUp);
  }
  EXPECT_NE(l.Received().find("(*** Time limit exceeded ***)"), std::string::npos);
}

// Reading the first key restarts the idle time, so exactly three minutes after it the limit is
// reached. The caller has to be told before the exception leaves ReadKey.
TEST(Door, InactivityEndsTheSession) {
  DoorOptions o;
  o.InactivityMinutes = 3;
  CallerLine l(o, kCaller, true);
  l.Type("a");
  EXPECT_EQ(l.Line().ReadKey(), 'a');
  l.AdvanceClock(3min);
  EXPECT_THROW(l.Line().ReadKey(), SessionEnded);
  EXPECT_NE(l.Received().find("(*** Inactivity timeout ***)"), std::string::npos);
}

// Bytes 0xc9, 0xcd and 0xbb are double-line box pieces in CP437 and go out as U+2554, U+2550 and
// U+2557. The other way, a typed U+2591 has to reach the program as the one byte 0xb0.
TEST(Door, Utf8CallersGetUtf8BothWays) {
  DoorOptions o;
  o.Utf8 = true;
  CallerLine l(o, kCaller);
  l.Line().Write("\xc9\xcd\xbb");
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "\u2554\u2550\u2557");
  l.Type("\u2591\r");
  EXPECT_EQ(l.Line().ReadLine(), "\xb0");
}

TEST(Door, TelnetCallersAreNegotiatedFilteredAndEscaped) {
  DoorOptions o;
  o.Telnet = true;
  CallerLine l(o, kCaller);
  // In telnet 0xff introduces a command, so as data it has to be sent twice; a single one would
  // make the client swallow what follows. The greeting has to stand before any of the program's
  // output.
  l.Line().Write("\xff");
  l.Line().Flush();
  const std::string out = l.Received();
  EXPECT_EQ(out.substr(0, TelnetFilter::Greeting().size()), TelnetFilter::Greeting());
  EXPECT_EQ(out.substr(TelnetFilter::Greeting().size()), "\xff\xff");
  // The three bytes of the telnet request must be taken out of the stream, so that the first key
  // the program sees is the y.
  l.Type("\xff\xfd\x18y\r\0");  // DO TERMINAL-TYPE, then a key and telnet's CR NUL
  EXPECT_EQ(l.Line().ReadKey(), 'y');
  EXPECT_EQ(l.Line().ReadKey(), KeyEnter);
}

// A socket of plain data from a BBS that speaks telnet itself: nothing of telnet goes to the
// caller (no offers, no answers, 0xFF as it is), but commands passed on are still no keys.
TEST(Door, APlainDataSocketDropsTelnetCommandsWithoutSpeakingTelnet) {
  DoorOptions o;
  o.FilterTelnet = true;
  CallerLine l(o, kCaller);
  l.Line().Write("\xff");
  l.Line().Flush();
  l.Type("\xff\xfd\x18y");
  EXPECT_EQ(l.Line().ReadKey(), 'y');
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "\xff");
}

TEST(Door, NoNulIsEverSent) {
  CallerLine l({}, kCaller);
  l.Line().Write(std::string("a\0b\0\0", 5));
  l.Line().WriteLine(std::string("\0c", 2));
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "abc\r\n");
}

// The program repeats the notice after its last screen, so the caller reads why he is back.
TEST(Door, TheEndsNoticeIsKeptForTheLastScreen) {
  DoorOptions o;
  o.MinutesAllowed = 10;
  o.InactivityMinutes = 3;
  CallerLine idle(o, kCaller, true);
  EXPECT_EQ(idle.Line().EndNotice(), "");
  idle.AdvanceClock(3min);
  EXPECT_THROW(idle.Line().ReadKey(), SessionEnded);
  EXPECT_EQ(idle.Line().EndNotice(), "(*** Inactivity timeout ***)");

  o.InactivityMinutes = 0;
  CallerLine late(o, kCaller, true);
  late.AdvanceClock(10min);
  EXPECT_THROW(late.Line().ReadKey(), SessionEnded);
  EXPECT_EQ(late.Line().EndNotice(), "(*** Time limit exceeded ***)");
  EXPECT_FALSE(late.Line().LineEndedAtOnce());
}

TEST(Door, ALineThatEndsInTheFirstSecondIsToldApart) {
  for (const auto after : {0ms, 999ms, 1000ms, 300000ms}) {
    CallerLine l({}, kCaller, true);
    l.AdvanceClock(after);
    l.HangUp();
    EXPECT_THROW(l.Line().ReadKey(), SessionEnded);
    EXPECT_EQ(l.Line().LineEndedAtOnce(), after < 1s) << after.count();
    EXPECT_EQ(l.Line().EndNotice(), "");
  }
}

// A section is one run of lines with the same letter: both Menu lines are shown, but the later b
// line after the B section is not, and B is not b. A letter the file lacks shows nothing, while a
// null file is reported by name.
TEST(Door, SectionsAreChosenByExactLetter) {
  CallerLine l({}, kCaller);
  const ScreenSections file =
      ScreenSections::Of("aTitle\r\nbMenu 1\r\nbMenu 2\r\nBOther\r\nbLater\r\n");
  l.Line().ShowSection('b', "RESOURCE.ANS", &file);
  l.Line().ShowSection('z', "RESOURCE.ANS", &file);
  l.Line().ShowSection('a', "RESOURCE.ANS", nullptr);
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "Menu 1\r\nMenu 2\r\nFile RESOURCE.ANS missing\r\n");
}

// The key arrives before the pause and must survive it. The pause neither ends early because of
// the key nor eats it.
TEST(Door, KeysTypedDuringAPauseAreKept) {
  CallerLine l({}, kCaller);
  l.Type("k");
  l.Line().Sleep(20ms);
  EXPECT_TRUE(l.Line().KeyWaiting());
  EXPECT_EQ(l.Line().ReadKey(), 'k');
}

// ESC, then the rest of an arrow key after the wait has run out: the rest types nothing. The
// clock stands still here, so the rest comes "at once" after the ESC was given.
TEST(Door, LateRestOfASplitArrowKeyIsNotTyped) {
  DoorOptions o;
  o.EscapeWait = 20ms;
  CallerLine l(o, kCaller, true);
  l.Type("\x1b");
  EXPECT_EQ(l.Line().ReadKey(), KeyEscape);
  l.Type("[B");
  l.Type("x");
  EXPECT_EQ(l.Line().ReadKey(), 'x');
  // Long after an ESC, the same bytes are what the caller typed.
  l.AdvanceClock(1s);
  l.Type("\x1b");
  EXPECT_EQ(l.Line().ReadKey(), KeyEscape);
  // A full second is far beyond the 20 ms in which a late rest is dropped, so the two bytes now
  // count as two typed keys.
  l.AdvanceClock(1s);
  l.Type("[B");
  EXPECT_EQ(l.Line().ReadKey(), '[');
  EXPECT_EQ(l.Line().ReadKey(), 'B');
}

// Quitting must not leave the console scrolling above a status line, or coloured: the last bytes
// undo both, whatever was on the screen.
TEST(Door, LastBytesAtExitLeaveTheConsoleAsItWasFound) {
  // The order matters. Lifting the scroll region moves the cursor home on a terminal, so the move
  // to row 25 follows it; the colour is reset before the erase, because many terminals erase with
  // the current background.
  const std::string reset = "\x1b[r\x1b[25;1H\x1b[0m\x1b[K";
  // With pending true the text is still in the buffer when the door closes and must go out ahead
  // of the reset. With false it was sent and read before, so the reset is the whole output.
  for (const bool pending : {false, true}) {
    DoorOptions o;
    o.CallerIsLocal = true;
    o.StatusLine = true;
    o.ConsoleRows = 25;
    CallerLine l(o, kCaller);
    l.Line().SetColors(15, 1);
    l.Line().Write("One moment... ");
    if (!pending) {
      l.Line().Flush();
      EXPECT_NE(l.Received().find("One moment... "), std::string::npos);
    }
    l.CloseDoor();
    const std::string out = l.Received();
    // The subtraction is on unsigned sizes; std::min keeps it from wrapping round when less than
    // the reset sequence arrived. The region 1;24 is the 25 console rows less one for the status
    // line.
    EXPECT_EQ(out.substr(0, out.size() - std::min(out.size(), reset.size())),
              pending ? "\x1b[1;24r\x1b[H\x1b[0;1;37;44mOne moment... " : "")
        << ::testing::PrintToString(out);
    EXPECT_TRUE(out.ends_with(reset)) << ::testing::PrintToString(out);
  }
}

// 12 is 8 + 4, sent as bold and 31. A remote caller gets the text still in the buffer and then a
// plain colour reset, with none of the scroll region or cursor moves the console needs.
TEST(Door, LastBytesAtExitGiveARemoteCallerPlainColour) {
  CallerLine l({}, kCaller);
  l.Line().SetColors(12, 0);
  l.Line().Write("bye");
  l.CloseDoor();
  EXPECT_EQ(l.Received(), "\x1b[0;1;31;40mbye\x1b[0m");
}

// The ends look different to poll(). Shutting down the sending half leaves the socket open the
// other way, so it shows as readable with end of file and not as a full hangup.
enum class InputEnd { PipeClosed, SocketClosed, SocketShutDown };

struct StallCase {
  const char* Name;
  InputEnd How;
};

// GoogleTest finds this by the type's namespace and uses it to name the case in a failure message;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.Name; }

class StalledOutput : public ::testing::TestWithParam<StallCase> {};

// Nobody reads the caller's output, and the caller's input ends: the write waiting for room must
// end the session then, not hold the line (and the game's slot) until the stall runs out.
TEST_P(StalledOutput, EndOfInputEndsTheSession) {
  // The door holds out[1] and in[0], the caller's side the other two. pipe() gives its reading end
  // first, so in[0] is the door's input in every case.
  int out[2], in[2], done[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, out), 0);
  if (GetParam().How == InputEnd::PipeClosed) {
    ASSERT_EQ(pipe(in), 0);
  } else {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, in), 0);
  }
  ASSERT_EQ(pipe(done), 0);
  // Without O_NONBLOCK the door would be stuck inside write() itself on a full socket and could
  // not notice that its input has ended.
  ASSERT_EQ(fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK), 0);
  DoorOptions o;
  o.InFd = in[0];
  o.OutFd = out[1];
  // An hour is far longer than the ten seconds the helper thread waits, so the stall limit cannot
  // be what ends the session here.
  o.WriteStallLimit = std::chrono::hours(1);
  auto door = std::make_unique<Door>(o, Caller{"Ann", "Lee", "BBS", "Sys", true, 2});
  if (GetParam().How == InputEnd::SocketShutDown) {
    ASSERT_EQ(shutdown(in[1], SHUT_WR), 0);
  } else {
    close(in[1]);
  }
  // Should the write not notice, the caller's side starts reading after a while, so that the
  // test fails instead of hanging.
  std::thread reader([&] {
    // A byte on done means Flush has returned and there is nothing to rescue. After ten seconds
    // without it the thread drains the output until that stays quiet for one second.
    pollfd finished{done[0], POLLIN, 0};
    if (poll(&finished, 1, 10'000) > 0) return;
    char buf[65536];
    pollfd data{out[0], POLLIN, 0};
    while (poll(&data, 1, 1000) > 0 && read(out[0], buf, sizeof buf) > 0) {
    }
  });
  // 4 MiB is meant to be more than the socket holds while nobody reads, so Flush has to wait for
  // room.
  door->Write(std::string(std::size_t{1} << 22, 'x'));
  bool ended = false;
  try {
    door->Flush();
  } catch (const SessionEnded& e) {
    ended = e.Reason == EndReason::CarrierLost;
  }
  // This has to come before join(), which would otherwise sit out the helper's ten seconds.
  EXPECT_EQ(write(done[1], "!", 1), 1);
  reader.join();
  EXPECT_TRUE(ended);
  // The door goes before its descriptors are closed, since ending a session can still write to
  // them.
  door.reset();
  for (int fd : {out[0], out[1], in[0], done[0], done[1]}) close(fd);
  // The other two cases closed in[1] during the set-up; closing it again could hit a descriptor
  // that has since been given the same number.
  if (GetParam().How == InputEnd::SocketShutDown) close(in[1]);
}

INSTANTIATE_TEST_SUITE_P(Ends, StalledOutput,
                         ::testing::Values(StallCase{"PipeClosed", InputEnd::PipeClosed},
                                           StallCase{"SocketClosed", InputEnd::SocketClosed},
                                           StallCase{"SocketShutDown", InputEnd::SocketShutDown}),
                         [](const auto& p) { return std::string(p.param.Name); });

// The screen starts with a clear and a home, so it looks the same whatever stood there before. The
// blue bar lands on row 3 and the prompt on row 5, with the cursor at column 16 after its fifteen
// characters.
const std::string kMenuScreen =
    "\x1b[2J\x1b[H\x1b[0;1;33;40mMain menu\r\n\r\n\x1b[0;37;44m(B)ar  (C)lock\x1b[0;37;40m\r\n"
    "\r\n\x1b[0;1;37;40mYour Command : ";

// The sysop breaks in with F2 and leaves with ESC: the caller gets back the screen they were at,
// prompt and colours and cursor, not the chat's lines.
TEST(Door, ChatEndsWithTheScreenItBrokeInto) {
  int console[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, console), 0);
  DoorOptions o;
  o.LocalInFd = o.LocalOutFd = console[1];
  CallerLine l(o, kCaller);
  l.Line().Write(kMenuScreen);
  l.Line().Flush();
  std::string seen = l.Received();
  // F2, "hi", ESC; then a key for the menu.
  ASSERT_EQ(write(console[0], "\x1b[12~hi\x1bk", 10), 10);
  EXPECT_EQ(l.Line().ReadKey(), 'k');
  l.Line().Flush();
  const std::string chat = l.Received();
  EXPECT_NE(chat.find("[Chat with the sysop]"), std::string::npos);
  // What the chat sent has meaning only on top of the menu, so the tracker is fed both parts in
  // order.
  seen += chat;
  AnsiTracker want, shown;
  want.Feed(kMenuScreen);
  shown.Feed(seen);
  EXPECT_EQ(Shown(shown), Shown(want));
  // Shown() ignores colour, so the bar on row 3 and the prompt on row 5 are checked here. The
  // current colour below matters too, as the next text is written in it.
  EXPECT_EQ(shown.At(3, 1).Colour, want.At(3, 1).Colour);
  EXPECT_EQ(shown.At(5, 1).Colour, want.At(5, 1).Colour);
  EXPECT_EQ(shown.Row(), want.Row());
  EXPECT_EQ(shown.Column(), want.Column());
  EXPECT_EQ(shown.Current(), want.Current());
  l.CloseDoor();
  close(console[0]);
  close(console[1]);
}

// A minute before the inactivity timeout the caller is warned on one line; the next key puts the
// line back as it was.
TEST(Door, InactivityIsWarnedOnOneLineAMinuteBefore) {
  DoorOptions o;
  o.InactivityMinutes = 3;
  CallerLine l(o, kCaller, true);
  l.Line().Write(kMenuScreen);
  l.Line().Flush();
  const std::string before = l.Received();
  // This leaves 59 seconds of the three minutes, so the warning is due and the timeout is not.
  l.AdvanceClock(2min + 1s);
  std::string notice;
  // ReadKey blocks this thread, and the key may be pressed only once the warning has been seen, so
  // the caller needs a thread. It presses the key even if no warning comes, which lets the test
  // fail and not hang.
  std::thread caller([&] {
    // Reads until the warning has come (or long enough without it), then presses a key.
    char buf[4096];
    pollfd p{l.CallerFd(), POLLIN, 0};
    while (notice.find("***)") == std::string::npos && poll(&p, 1, 10'000) > 0) {
      const ssize_t n = read(l.CallerFd(), buf, sizeof buf);
      if (n <= 0) break;
      notice.append(buf, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(write(l.CallerFd(), "k", 1), 1);
  });
  EXPECT_EQ(l.Line().ReadKey(), 'k');
  caller.join();
  l.Line().Flush();
  const std::string after = l.Received();
  EXPECT_NE(notice.find("(*** Inactivity timeout in one minute: press a key to keep playing ***)"),
            std::string::npos)
      << ::testing::PrintToString(notice);
  // A carriage return or line feed would move the cursor off its line or scroll the screen, so the
  // notice must do without both.
  EXPECT_EQ(notice.find_first_of("\r\n"), std::string::npos) << ::testing::PrintToString(notice);
  AnsiTracker screen;
  screen.Feed(before);
  // Trackers are copied here so that the screens before, during and after the warning can be
  // compared with each other.
  AnsiTracker warned = screen;
  warned.Feed(notice);
  const auto rowsBefore = Shown(screen);
  const auto rowsWarned = Shown(warned);
  int changed = 0;
  // Each comparison adds 0 or 1, so the sum is the number of rows the warning touched.
  for (std::size_t r = 0; r < rowsBefore.size(); ++r) changed += rowsBefore[r] != rowsWarned[r];
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(warned.Row(), screen.Row());
  EXPECT_EQ(warned.Column(), screen.Column());
  AnsiTracker back = warned;
  back.Feed(after);
  EXPECT_EQ(Shown(back), rowsBefore);
  EXPECT_EQ(back.Row(), screen.Row());
  EXPECT_EQ(back.Column(), screen.Column());
}

// The clock reaches 3:58 in all, past the three-minute limit, but each wait starts only 1:59 after
// the last key, one second short of the two minutes at which the warning falls due.
TEST(Door, KeysPutOffTheInactivityWarning) {
  DoorOptions o;
  o.InactivityMinutes = 3;
  CallerLine l(o, kCaller, true);
  l.AdvanceClock(1min + 59s);
  l.Type("a");
  EXPECT_EQ(l.Line().ReadKey(), 'a');
  l.AdvanceClock(1min + 59s);
  l.Type("b");
  EXPECT_EQ(l.Line().ReadKey(), 'b');
  l.Line().Flush();
  EXPECT_EQ(l.Received().find("Inactivity"), std::string::npos);
}

TEST(Door, SysopKeysWorkOnlyFromTheConsole) {
  int console[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, console), 0);
  DoorOptions o;
  o.LocalInFd = o.LocalOutFd = console[1];
  o.MinutesAllowed = 30;
  // The line is on the heap so that it can be destroyed before the console sockets it uses are
  // closed.
  auto line = std::make_unique<CallerLine>(o, kCaller);
  CallerLine& l = *line;
  // The caller's F10 is an ordinary key.
  l.Type("\x1b[21~");
  EXPECT_EQ(l.Line().ReadKey(), KeyF10);
  // The sysop's F7 adds five minutes; the console sees what the caller sees.
  ASSERT_EQ(write(console[0], "\x1b[18~", 5), 5);
  l.Type("k");
  l.Line().Write("mirror");
  EXPECT_EQ(l.Line().ReadKey(), 'k');
  // 30 minutes allowed and 5 added give 35, as the clock has hardly moved. The sysop's key itself
  // must not be handed to the program, which sees the k.
  EXPECT_EQ(l.Line().MinutesLeft(), 35);
  ASSERT_EQ(write(console[0], "\x1b[21~", 5), 5);
  try {
    l.Line().ReadKey();
    FAIL() << "no eject";
  } catch (const SessionEnded& e) {
    EXPECT_EQ(e.Reason, EndReason::SysopEject);
  }
  EXPECT_NE(l.Received().find("The SYSOP has terminated the game and is returning you to the BBS!"),
            std::string::npos);
  char buf[512];
  const ssize_t n = read(console[0], buf, sizeof buf);
  ASSERT_GT(n, 0);
  EXPECT_NE(std::string(buf, static_cast<std::size_t>(n)).find("mirror"), std::string::npos);
  line.reset();
  close(console[0]);
  close(console[1]);
}

// The helper writes after 50 ms of a 20-second sleep. The bound of ten seconds leaves a slow
// machine plenty of room and still tells a wake-up from a timeout.
TEST(Door, ASleepEndsWhenItsWakeDescriptorBecomesReadable) {
  CallerLine l({}, kCaller);
  int wake[2];
  ASSERT_EQ(::pipe(wake), 0);
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)!::write(wake[1], "x", 1);
  });
  const auto start = std::chrono::steady_clock::now();
  l.Line().Sleep(std::chrono::seconds(20), wake[0]);
  const auto slept = std::chrono::steady_clock::now() - start;
  other.join();
  EXPECT_LT(slept, std::chrono::seconds(10)) << "woken, not timed out";
  // Without anything to read the sleep runs its time.
  char byte;
  // Sleep leaves the byte unread. If it stayed there, the descriptor would still be readable and
  // the second sleep would end at once.
  ASSERT_EQ(::read(wake[0], &byte, 1), 1);
  const auto again = std::chrono::steady_clock::now();
  l.Line().Sleep(std::chrono::milliseconds(100), wake[0]);
  EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(100));
  ::close(wake[0]);
  ::close(wake[1]);
}

}  // namespace
}  // namespace door
