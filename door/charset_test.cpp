#include "door/charset.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include "door/testing/caller_line.h"

namespace door {
namespace {

using namespace std::chrono_literals;

TEST(CharsetProbe, TheCursorReportIsTakenOutOfWhatTheCallerTyped) {
  struct Case {
    const char* What;
    std::string Input;
    std::optional<int> Column;
    std::string Left;
  };
  const Case cases[] = {
      {"alone", "\x1b[12;2R", 2, ""},
      {"between keys", "ab\x1b[3;3Rcd", 3, "abcd"},
      {"the private form", "\x1b[?5;2R", 2, ""},
      {"after an arrow key", "\x1b[A\x1b[1;4R", 4, "\x1b[A"},
      {"an arrow key only", "\x1b[A", std::nullopt, "\x1b[A"},
      {"no column", "\x1b[12;R", std::nullopt, "\x1b[12;R"},
      {"cut short", "\x1b[1;2", std::nullopt, "\x1b[1;2"},
      {"a number too long to be one", "\x1b[1;1234567R", std::nullopt, "\x1b[1;1234567R"},
  };
  for (const Case& c : cases) {
    std::string input = c.Input;
    EXPECT_EQ(TakeCursorColumn(input), c.Column) << c.What;
    EXPECT_EQ(input, c.Left) << c.What;
  }
}

TEST(CharsetProbe, OneColumnForTheTestCharacterIsUtf8AndTwoAreEightBit) {
  EXPECT_EQ(Utf8FromColumn(1), std::nullopt);  // nothing printed: no answer to the question
  EXPECT_EQ(Utf8FromColumn(2), true);
  EXPECT_EQ(Utf8FromColumn(3), false);
  EXPECT_EQ(Utf8FromColumn(80), false);
}

class ProbeLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    close(fds_[0]);
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Terminal(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Sent() {
    char buf[256];
    const ssize_t n = read(fds_[1], buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "";
  }
  int fds_[2] = {-1, -1};  // the door's end, the terminal's end
};

TEST_F(ProbeLine, TheAnswerDecidesAndKeysTypedMeanwhileAreKept) {
  Terminal("x\x1b[7;2Ry");
  const ProbeResult r = ProbeTerminal(fds_[0], fds_[0], 5s);
  EXPECT_EQ(r.Utf8, true);
  EXPECT_EQ(r.Typed, "xy");
  EXPECT_EQ(Sent(), std::string(kCharsetProbe) + std::string(kCharsetProbeErase));
}

TEST_F(ProbeLine, NoAnswerEndsTheWaitAtItsBoundWithTheKeysKept) {
  Terminal("q");
  const ProbeResult r = ProbeTerminal(fds_[0], fds_[0], 50ms);
  EXPECT_EQ(r.Utf8, std::nullopt);
  EXPECT_EQ(r.Typed, "q");
}

TEST_F(ProbeLine, ACallerWhoHangsUpEndsTheWaitAtOnce) {
  Terminal("k");
  shutdown(fds_[1], SHUT_WR);  // the caller's side sends nothing more
  const auto start = std::chrono::steady_clock::now();
  const ProbeResult r = ProbeTerminal(fds_[0], fds_[0], 60s);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);  // not the bound
  EXPECT_EQ(r.Utf8, std::nullopt);
  EXPECT_EQ(r.Typed, "k");
}

TEST(TypedUtf8, CompleteUtf8BecomesThePcsCharacterAndEverythingElsePasses) {
  struct Case {
    const char* What;
    std::string Typed;
    std::string Read;
  };
  const Case cases[] = {
      {"a letter of the PC set", "caf\xc3\xa9", "caf\x82"},
      {"a picture of the PC set", "\xe2\x96\x91", "\xb0"},
      {"the PC's own bytes", "caf\x82\x81", "caf\x82\x81"},
      {"a lead byte before plain text", "\xc3x", "\xc3x"},
      {"a lead byte before Enter", "\xc3\r", "\xc3\r"},
      {"an overlong form", "\xe0\x80\xaf", "\xe0\x80\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
      {"nothing like it in the PC set", "a\xf0\x9f\x98\x80z", "az"},
      {"the picture of a control byte", "\xe2\x98\xba", ""},
      {"a C1 control", "\xc2\x85", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedUtf8().Feed(c.Typed), c.Read) << c.What;
}

TEST(TypedUtf8, ASequenceSplitBetweenReadsIsPutTogether) {
  TypedUtf8 typed;
  EXPECT_EQ(typed.Feed("caf\xe2"), "caf");
  EXPECT_EQ(typed.Feed("\x96"), "");
  EXPECT_EQ(typed.Feed("\x91!"), "\xb0!");
  // A PC character of the lead bytes' range alone waits for the next key, then stands for itself.
  EXPECT_EQ(typed.Feed("\xe1"), "");
  EXPECT_EQ(typed.Feed("\r"), "\xe1\r");
}

TEST(CharsetInput, AKeyTypedBeforeTheSessionBeganIsReadFirst) {
  DoorOptions o;
  o.EarlyInput = "y";
  testing::CallerLine line(o);
  line.Type("n");
  EXPECT_EQ(line.Line().ReadKey(), 'y');
  EXPECT_EQ(line.Line().ReadKey(), 'n');
}

TEST(CharsetInput, ADoorInCp437ModeReadsUtf8AsTheCallerMeantIt) {
  testing::CallerLine line;
  line.Type("\xc3\xa9\r");
  EXPECT_EQ(line.Line().ReadLine(), "\x82");
}

TEST(CharsetInput, APcCharacterThatCouldStartUtf8IsAKeyWhenNothingFollows) {
  // The German sharp s of a PC terminal (0xE1) starts a UTF-8 sequence too; with no rest coming
  // it is the caller's key once a lone ESC would be, without waiting for the next key.
  DoorOptions o;
  o.EscapeWait = std::chrono::milliseconds(30);
  testing::CallerLine line(o);
  line.Type("\xe1");
  EXPECT_EQ(line.Line().ReadKey(), 0xe1);
  line.Type("\xe1\xa0");  // the PC's 0xE1 0xA0: no UTF-8 either
  EXPECT_EQ(line.Line().ReadKey(), 0xe1);
  EXPECT_EQ(line.Line().ReadKey(), 0xa0);
}

TEST(Charset, ALocalesNameSaysUtf8ByItsCodeset) {
  struct Case {
    const char* Name;
    bool Utf8;
  } cases[] = {
      {"en_US.UTF-8", true}, {"de_DE.utf8", true},  {"sr_RS.UTF-8@latin", true},
      {"C.UTF-8", true},     {"fr_FR.Utf-8", true}, {"en_US.ISO-8859-1", false},
      {"en_US", false},      {"C", false},          {"POSIX", false},
      {"", false},           {"UTF-8", false},      {"xx.UTF-16", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LocaleNameSaysUtf8(c.Name), c.Utf8) << c.Name;
}

TEST(Charset, TheLocaleIsNamedByTheFirstVariableThatIsSet) {
  struct Case {
    const char* All;
    const char* Ctype;
    const char* Lang;
    const char* Want;
  } cases[] = {
      {"de_DE.UTF-8", "C", "C", "de_DE.UTF-8"},
      {"", "en_US.UTF-8", "C", "en_US.UTF-8"},
      {nullptr, nullptr, "en_GB.UTF-8", "en_GB.UTF-8"},
      {nullptr, nullptr, nullptr, ""},
  };
  const auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.All);
    set("LC_CTYPE", c.Ctype);
    set("LANG", c.Lang);
    EXPECT_EQ(LocaleNameFromEnvironment(), c.Want);
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("LANG");
}

}  // namespace
}  // namespace door
