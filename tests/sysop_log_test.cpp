// The sysop's log, skarnoth.log in the game directory: what a sysop finds there after a door
// that would not start or a game stopped by a lock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/testing/held_lock.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;
using skarn::testing::HeldLock;

std::string Log(const harness::TempDir& dir) {
  return dir.Exists("skarnoth.log") ? dir.Read("skarnoth.log") : "";
}

TEST_F(GameTest, ADoorThatDoesNotStartSaysWhyInTheSysopsLog) {
  struct Case {
    const char* What;
    std::string Control;  // zyr.ctl; empty: none
    std::vector<std::string> Args;
    std::string Expected;  // the log's line after the time stamp
  };
  const std::string folder = (dir.path() / "node3").string();
  const Case cases[] = {
      {"no drop file where the BBS said",
       "BBSTYPE DOOR32\r\n",
       {"/N3", "/P" + folder},
       "node 3: start refused: Cannot load DOOR32.SYS (started with: /N3 /P" + folder + ")"},
      {"a bad setting",
       "BBSTYPE DOOR32\r\nSTATUS MAYBE\r\n",
       {"/N2"},
       "node 2: start refused: ERROR: Invalid parameter; zyr.ctl line 2: STATUS MAYBE: ON or OFF "
       "(started with: /N2)"},
      {"no control file",
       "",
       {},
       "node 0: start refused: ERROR: Configuration file, zyr.ctl, is missing! (started with: "
       "no switches)"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "skarnoth.log");
    std::filesystem::remove(dir.path() / "zyr.ctl");
    if (!c.Control.empty()) dir.Write("zyr.ctl", c.Control);
    auto t = Start(c.Args);
    const auto status = t->WaitExit();
    ASSERT_TRUE(status) << c.What;
    EXPECT_EQ(*status, 1) << c.What;
    // "2027-03-02 20:00:00 " from SKARNOTH_NOW, then node, what and the switches.
    EXPECT_EQ(Log(dir), "2027-03-02 20:00:00 " + c.Expected + "\r\n") << c.What;
  }
}

TEST_F(GameTest, ADoorStartedOutsideAGameDirectoryLeavesNoLogThere) {
  const std::filesystem::path elsewhere = dir.path() / "bbs";
  std::filesystem::create_directories(elsewhere);
  Launch l;
  l.Argv = {harness::Bin("skarnoth").string(), "/N1"};
  l.Cwd = elsewhere;
  auto t = Terminal::Start(l);
  ASSERT_TRUE(t->WaitFor("Configuration file, zyr.ctl, is missing!"));
  const auto status = t->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

TEST_F(GameTest, ALockStopIsInTheSysopsLogWithTheFileThatStayedLocked) {
  WriteControlFile("LOCKWAIT 100\r\n");  // the stop in a tenth of a second, not nine
  HeldLock held(dir.path(), "users.dat");
  auto t = Caller("Ann Lee", 4);
  PassTitle(*t);
  const bool stopped = t->WaitFor("THERE HAS BEEN A FILE SHARING LOCK.", 60s);
  held.Release();
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send("\r");
  ASSERT_TRUE(t->WaitExit());
  const std::string log = Log(dir);
  EXPECT_NE(log.find(" node 4: lock stop: the file stayed locked through every attempt "
                     "[users.dat]\r\n"),
            std::string::npos)
      << log;
}

TEST_F(GameTest, ARunTimeErrorIsInTheSysopsLog) {
  std::filesystem::remove(dir.path() / "planets.dat");
  auto t = Caller("Ann Lee", 2);
  PassTitle(*t);
  Create(*t, "Zork");
  ASSERT_TRUE(t->WaitFor("Run-time error"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitExit());
  const std::string log = Log(dir);
  EXPECT_NE(log.find("node 2: run-time error: "), std::string::npos) << log;
  EXPECT_NE(log.find("planets.dat"), std::string::npos) << log;
}

TEST_F(GameTest, AUsersFileLinkedOutOfTheGameFolderIsRefusedAndLogged) {
  // Whoever can write in the game folder points users.dat at a file a sysop running as root
  // could never want written.
  const harness::TempDir outside;
  outside.Write("passwd", "root:x:0:0:root:/root:/bin/sh\n");
  std::filesystem::remove(dir.path() / "users.dat");
  std::filesystem::create_symlink(outside.path() / "passwd", dir.path() / "users.dat");
  auto t = Caller("Ann Lee", 2);
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Run-time error: refused "));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitExit());
  EXPECT_EQ(outside.Read("passwd"), "root:x:0:0:root:/root:/bin/sh\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "users.dat"));
  const std::string log = Log(dir);
  EXPECT_NE(log.find("node 2: run-time error: refused " + (dir.path() / "users.dat").string() +
                     ": a link that leads out of the game directory"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace gametest
