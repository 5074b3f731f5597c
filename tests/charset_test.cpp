// CHARSET AUTO: the game asks the caller's terminal which character set it takes, shows the
// choice on the status line, falls back to the locale when the terminal never answers, and reads
// UTF-8 typed at a terminal it treats as CP437 as what the caller meant.
#include <gtest/gtest.h>

#include "tests/harness/game.h"

namespace gametest {
namespace {

// U+2588 FULL BLOCK of the title picture, in UTF-8 and as the PC's byte.
constexpr std::string_view kBlockUtf8 = "\xe2\x96\x88";
constexpr char kBlockPc = '\xdb';

class Charset : public GameTest {
 protected:
  // A caller on a telnet socket (node 3); the pty is the sysop's console with the status line.
  std::unique_ptr<Terminal> SocketCaller(bool utf8Terminal) {
    std::filesystem::create_directories(dir.path() / "node3");
    dir.Write("node3/DOOR32.SYS", Door32("Cafe Owner", 3, 60, 1, /*commType=*/2, /*handle=*/5));
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N3", "/P" + (dir.path() / "node3").string()};
    l.Cwd = dir.path();
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    l.InheritSocketAt = 5;
    l.Utf8 = utf8Terminal;
    l.Cp437 = !utf8Terminal;  // an 8-bit terminal showing the PC's pictures
    return Terminal::Start(l);
  }

  // The caller on standard input/output whose terminal never answers, in `locale`.
  std::unique_ptr<Terminal> SilentCaller(const std::string& locale) {
    dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1));
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (dir.path() / "node1").string()};
    l.Cwd = dir.path();
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}, {"LANG", locale}};
    l.AnswerQueries = false;
    return Terminal::Start(l);
  }
};

TEST_F(Charset, AUtf8TerminalIsAskedAndGetsUtf8AndTheSysopSeesIt) {
  auto t = SocketCaller(true);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  EXPECT_NE(t->RawOutput().find(kBlockUtf8), std::string::npos);
  EXPECT_EQ(t->RawOutput().find(kBlockPc), std::string::npos);
  ASSERT_TRUE(t->WaitForLocal("UTF-8"));
  EXPECT_NE(t->LocalView().Row(25).find("Cafe Owner   UTF-8   Time left"), std::string::npos)
      << t->LocalView().Row(25);
  // The probe's traces are gone from the caller's screen: the title stands where it belongs.
  EXPECT_EQ(t->Screen().find("\u00e9"), std::string::npos) << t->Screen();
}

TEST_F(Charset, ACp437TerminalIsAskedAndGetsThePcsBytes) {
  auto t = SocketCaller(false);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  EXPECT_NE(t->RawOutput().find(kBlockPc), std::string::npos);
  EXPECT_EQ(t->RawOutput().find(kBlockUtf8, t->RawOutput().find("\x1b[6n")), std::string::npos);
  ASSERT_TRUE(t->WaitForLocal("CP437"));
  EXPECT_NE(t->LocalView().Row(25).find("Cafe Owner   CP437   Time left"), std::string::npos)
      << t->LocalView().Row(25);
}

TEST_F(Charset, ATerminalThatNeverAnswersGetsWhatTheLocaleSays) {
  struct Case {
    const char* Locale;
    bool Utf8;
  };
  // A locale named but not installed here (a fresh system has C.UTF-8 alone) still says what
  // the caller's terminal speaks.
  for (const Case c : {Case{"C", false}, Case{"C.UTF-8", true}, Case{"en_US.UTF-8", true},
                       Case{"xx_XX.utf8@euro", true}, Case{"xx_XX.ISO-8859-1", false}}) {
    auto t = SilentCaller(c.Locale);
    // A key typed while the game waited for the answer is not lost: it passes the title's pause.
    t->Send(" ");
    ASSERT_TRUE(t->WaitFor("Running On: Test BBS")) << c.Locale;
    const std::string& raw = t->RawOutput();
    EXPECT_NE(raw.find("\x1b[6n"), std::string::npos) << c.Locale;
    EXPECT_EQ(raw.find(kBlockUtf8) != std::string::npos, c.Utf8) << c.Locale;
    EXPECT_EQ(raw.find(kBlockPc) != std::string::npos, !c.Utf8) << c.Locale;
    t->HangUp();
    ASSERT_TRUE(t->WaitExit());
  }
}

TEST_F(Charset, Utf8TypedAtATerminalTreatedAsCp437IsStoredAsThePcsCharacters) {
  struct Case {
    const char* What;
    std::string Typed;
  };
  const Case cases[] = {
      {"UTF-8 from a terminal set to UTF-8 but taken for CP437", "Caf\xc3\xa9"},
      {"the PC's own byte from a CP437 terminal", "Caf\x82"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "users.dat");
    WriteControlFile("CHARSET CP437\r\n");
    auto t = Caller("Ann Lee");
    PassTitle(*t);
    Create(*t, c.Typed);
    if (HasFatalFailure()) return;
    // The game echoed the name in the PC's é, whatever was typed.
    EXPECT_NE(t->RawOutput().find("m" + std::string("Caf\x82") + "\x1b["), std::string::npos)
        << c.What;
    ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :")) << c.What;
    t->HangUp();
    ASSERT_TRUE(t->WaitExit());
    const auto players = Players();
    ASSERT_EQ(players.size(), 1u) << c.What;
    EXPECT_EQ(players[0].Alias.Str(), "Caf\x82") << c.What;
  }
}

}  // namespace
}  // namespace gametest
