// What a sysop and a caller meet when a BBS hands the caller over in its own way: standard error
// merged into the caller's stream or kept in a file, a socket of plain data, a socket named with
// the wrong comm type, a caller's line that is /dev/null, and the notice a caller is sent back
// with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/testing/text.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

using door::testing::Count;

std::string Log(const harness::TempDir& dir) {
  return dir.Exists("skarnoth.log") ? dir.Read("skarnoth.log") : "";
}

// A DOOR32.SYS on a socket (comm type `type`, handle 5) written by `software` (line 4).
std::string Door32From(const std::string& software, int type = 2) {
  std::string text = Door32("Tel Net", 3, 60, 1, type, 5);
  const std::string written = "TestBBS 1.0";
  text.replace(text.find(written), written.size(), software);
  return text;
}

class Handover : public GameTest {
 protected:
  // The game for the caller of node 3, standard error as `stderrFile` or `stderrPipe` say.
  std::unique_ptr<Terminal> Run(const std::filesystem::path& stderrFile, bool stderrPipe) {
    dir.Write("node3/DOOR32.SYS", Door32("Ann Lee", 3));
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N3", "/P" + (dir.path() / "node3").string()};
    l.Cwd = dir.path();
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    l.StderrFile = stderrFile;
    l.StderrIsPipe = stderrPipe;
    return Terminal::Start(l);
  }

  // The caller on the socket at fd 5, with this DOOR32.SYS.
  std::unique_ptr<Terminal> OnSocket(const std::string& door32) {
    dir.Write("node3/DOOR32.SYS", door32);
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/P" + (dir.path() / "node3").string()};
    l.Cwd = dir.path();
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    l.InheritSocketAt = 5;
    return Terminal::Start(l);
  }
};

// A BBS that pipes standard error into the caller's stream: the caller reads the refusal once
// and nothing of the sysop's log; the sysop finds the line, the keyword and the value in the log.
TEST_F(Handover, ARefusedStartIsShownOnceAndExplainedOnlyToTheSysop) {
  WriteControlFile("STATUS MAYBE\r\n");
  const std::string detail = "zyr.ctl line 4: STATUS MAYBE: ON or OFF";
  {
    auto t = Run({}, true);
    ASSERT_TRUE(t->WaitExit());
    EXPECT_EQ(Count(t->RawOutput(), "ERROR: Invalid parameter"), 1) << t->RawOutput();
    EXPECT_EQ(t->RawOutput().find(detail), std::string::npos);
    EXPECT_EQ(t->ErrorOutput(), "");
    EXPECT_NE(Log(dir).find("start refused: ERROR: Invalid parameter; " + detail),
              std::string::npos)
        << Log(dir);
  }
  // Standard error kept in a file of the BBS's: the sysop reads it there too.
  const std::filesystem::path errors = dir.path() / "bbs-errors.log";
  auto t = Run(errors, false);
  ASSERT_TRUE(t->WaitExit());
  EXPECT_EQ(Count(t->RawOutput(), "ERROR: Invalid parameter"), 1);
  EXPECT_EQ(dir.Read("bbs-errors.log"), "ERROR: Invalid parameter (" + detail + ")\n");
}

TEST_F(Handover, LogLinesReachStandardErrorOnlyWhereTheCallerCannotSeeThem) {
  WriteControlFile("LOCKWAIT soon\r\n");
  {
    auto t = Run({}, true);
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->HangUp();
    ASSERT_TRUE(t->WaitExit());
    EXPECT_EQ(t->ErrorOutput(), "");
    EXPECT_NE(Log(dir).find("LOCKWAIT soon"), std::string::npos) << Log(dir);
  }
  const std::filesystem::path errors = dir.path() / "bbs-errors.log";
  auto t = Run(errors, false);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  const std::string copied = dir.Read("bbs-errors.log");
  EXPECT_TRUE(copied.starts_with("skarnoth: LOCKWAIT soon")) << copied;
  EXPECT_TRUE(copied.ends_with("\n"));
  EXPECT_EQ(copied.find('\0'), std::string::npos);
  EXPECT_EQ(t->RawOutput().find('\0'), std::string::npos);
}

// WWIV's default exec mode hands the door /dev/null: the sysop's log says so.
TEST_F(Handover, ACallersLineThatIsDevNullOrEndsAtOnceIsInTheSysopsLog) {
  dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1));
  Launch l;
  l.Argv = {"/bin/sh", "-c",
            "exec '" + harness::Bin("skarnoth").string() + "' /N1 /P'" +
                (dir.path() / "node1").string() + "' </dev/null"};
  l.Cwd = dir.path();
  l.Env = {{"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
  {
    auto t = Terminal::Start(l);
    ASSERT_TRUE(t->WaitExit());
    EXPECT_NE(Log(dir).find("node 1: the caller's input is /dev/null: the BBS hands the door no "
                            "caller"),
              std::string::npos)
        << Log(dir);
  }
  // Input that ends at once (a BBS that closes it), while the terminal stays.
  std::filesystem::remove(dir.path() / "skarnoth.log");
  Launch piped;
  piped.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (dir.path() / "node1").string()};
  piped.Cwd = dir.path();
  piped.Env = {{"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
  piped.StdinIsPty = false;
  auto t = Terminal::Start(piped);
  t->CloseInput();
  ASSERT_TRUE(t->WaitExit());
  EXPECT_NE(Log(dir).find("node 1: the caller's line ended within a second of the start"),
            std::string::npos)
      << Log(dir);
}

// Synchronet speaks telnet itself and hands the door plain data: nothing of telnet reaches the
// caller, and a command passed on anyway is no key.
TEST_F(Handover, ASocketOfPlainDataGetsNoTelnet) {
  struct Case {
    const char* Name;
    const char* Control;
    std::string Door32;
    bool Telnet;
  } cases[] = {
      {"Synchronet", "", Door32From("Synchronet BBS 3.22"), false},
      {"told on", "TELNET ON\r\n", Door32From("Synchronet BBS 3.22"), true},
      {"another BBS", "", Door32From("Mystic 1.12"), true},
      {"told off", "TELNET OFF\r\n", Door32From("Mystic 1.12"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteControlFile(c.Control);
    auto t = OnSocket(c.Door32);
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(std::string("\xff\xfd\x18 ", 4));  // DO TERMINAL-TYPE, then the key
    ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
    const std::string raw = t->RawOutput();
    EXPECT_EQ(raw.find("\xff\xfb\x01") != std::string::npos, c.Telnet);  // WILL ECHO
    EXPECT_EQ(raw.find("\xff\xfc\x18") != std::string::npos, c.Telnet);  // WONT TERMINAL-TYPE
    if (!c.Telnet) {
      EXPECT_EQ(raw.find('\xff'), std::string::npos);
    }
    t->HangUp();
    ASSERT_TRUE(t->WaitExit());
  }
}

// WWIV hands its socket over but writes comm type 0 on line 1.
TEST_F(Handover, TheSocketOfLineTwoIsTakenWhenTheSysopSaysSo) {
  WriteControlFile("DOOR32COMM SOCKET\r\n");
  auto t = OnSocket(Door32From("WWIV 5.9", 0));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  EXPECT_TRUE(t->WaitFor("Running On: Test BBS"));
}

// The bulletins' screen follows the end; the caller still reads why he is back at the BBS.
TEST_F(Handover, TheTimeLimitNoticeIsTheLastThingOnTheCallersScreen) {
  auto t = Caller("Ann Lee", 1, Door32("Ann Lee", 1, /*minutes=*/0));
  ASSERT_TRUE(t->WaitExit());
  ASSERT_TRUE(dir.Exists("SCORES.ANS"));
  int last = 25;
  while (last > 1 && t->Row(last).empty()) --last;
  EXPECT_EQ(t->Row(last), "(*** Time limit exceeded ***)") << t->Screen();
  EXPECT_NE(t->Screen().find("reloads......"), std::string::npos) << t->Screen();
}

}  // namespace
}  // namespace gametest
