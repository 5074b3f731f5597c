#include "door/door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "door/keys.h"
#include "door/testing/caller_line.h"

namespace door {
namespace {

using namespace std::chrono_literals;

using testing::CallerLine;

const Caller kCaller{"Ann", "Lee", "BBS", "Sys", true, 2};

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

TEST(Door, ColourInsideAScreenFileIsFollowed) {
  CallerLine l({}, kCaller);
  l.Line().ShowSection('b', "RESOURCE.ANS", std::string("bHello \x1b[1;33mthere\r\n"));
  l.Line().SetColors(14, 0);  // already yellow: nothing to send
  l.Line().Write("!");
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "Hello \x1b[1;33mthere\r\n!");
}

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
  for (const auto& c : cases) {
    CallerLine l({}, kCaller);
    l.Type(c.typed);
    EXPECT_EQ(l.Line().ReadField(c.max, false), c.result) << ::testing::PrintToString(c.typed);
  }
}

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
  l.Line().Write("\xff");
  l.Line().Flush();
  const std::string out = l.Received();
  EXPECT_EQ(out.substr(0, TelnetFilter::Greeting().size()), TelnetFilter::Greeting());
  EXPECT_EQ(out.substr(TelnetFilter::Greeting().size()), "\xff\xff");
  l.Type("\xff\xfd\x18y\r\0");  // DO TERMINAL-TYPE, then a key and telnet's CR NUL
  EXPECT_EQ(l.Line().ReadKey(), 'y');
  EXPECT_EQ(l.Line().ReadKey(), KeyEnter);
}

TEST(Door, SectionsAreChosenByExactLetter) {
  CallerLine l({}, kCaller);
  const std::string file = "aTitle\r\nbMenu 1\r\nbMenu 2\r\nBOther\r\nbLater\r\n";
  l.Line().ShowSection('b', "RESOURCE.ANS", file);
  l.Line().ShowSection('z', "RESOURCE.ANS", file);
  l.Line().ShowSection('a', "RESOURCE.ANS", std::nullopt);
  l.Line().Flush();
  EXPECT_EQ(l.Received(), "Menu 1\r\nMenu 2\r\nFile RESOURCE.ANS missing\r\n");
}

TEST(Door, KeysTypedDuringAPauseAreKept) {
  CallerLine l({}, kCaller);
  l.Type("k");
  l.Line().Sleep(20ms);
  EXPECT_TRUE(l.Line().KeyWaiting());
  EXPECT_EQ(l.Line().ReadKey(), 'k');
}

TEST(Door, SysopKeysWorkOnlyFromTheConsole) {
  int console[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, console), 0);
  DoorOptions o;
  o.LocalInFd = o.LocalOutFd = console[1];
  o.MinutesAllowed = 30;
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

}  // namespace
}  // namespace door
