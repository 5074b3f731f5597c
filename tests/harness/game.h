// A game directory built from the shipped data, and callers that enter it the way a BBS starts
// them: a drop file in the node's folder, the game started in the game directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/records.h"
#include "common/slots.h"
#include "common/testing/records.h"
#include "tests/harness/harness.h"

namespace gametest {

using harness::Launch;
using harness::Terminal;

inline std::string Door32(const std::string& name, int node, int minutes = 60, int emulation = 1,
                          int commType = 0, int handle = 0) {
  return std::to_string(commType) + "\r\n" + std::to_string(handle) +
         "\r\n38400\r\nTestBBS 1.0\r\n1\r\n" + name + "\r\nhandle\r\n100\r\n" +
         std::to_string(minutes) + "\r\n" + std::to_string(emulation) + "\r\n" +
         std::to_string(node) + "\r\n";
}

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(harness::BuildGameDir(dir.path()));
    WriteControlFile();
    // Every caller sees the same day, on which maintenance has already run (a test of the new
    // day sets both itself), so no test depends on the real date or sees the logs rotate.
    dir.Write("misc.dat", "2027\r\n3\r\n2\r\n");
  }

  // zyr.ctl for DOOR32.SYS callers with no idle limit, and `more` lines after.
  void WriteControlFile(const std::string& more = "") const {
    dir.Write("zyr.ctl", "BBSTYPE DOOR32\r\nBBSNAME Test BBS\r\nINACTIVITY 0\r\n" + more);
  }

  // Starts the game for a caller on `node` with a DOOR32.SYS in the node's own folder; `env` is
  // added to the game's environment (SKARNOTH_NOW there moves the day).
  std::unique_ptr<Terminal> Caller(const std::string& name, int node = 1,
                                   const std::string& dropFile = "",
                                   std::vector<std::pair<std::string, std::string>> env = {}) {
    const std::string folder = "node" + std::to_string(node);
    dir.Write(folder + "/DOOR32.SYS", dropFile.empty() ? Door32(name, node) : dropFile);
    return Start({"/N" + std::to_string(node), "/P" + (dir.path() / folder).string()},
                 std::move(env));
  }

  std::unique_ptr<Terminal> Start(std::vector<std::string> args,
                                  std::vector<std::pair<std::string, std::string>> env = {}) {
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string()};
    l.Argv.insert(l.Argv.end(), args.begin(), args.end());
    l.Cwd = dir.path();
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    l.Env.insert(l.Env.end(), env.begin(), env.end());
    return Terminal::Start(l);
  }

  // A caller new to the game on `node`, who creates `alias` and is at the main menu.
  std::unique_ptr<Terminal> NewPlayer(const std::string& name, const std::string& alias,
                                      int node = 1, char sex = 'M', char race = 'H') {
    auto t = Caller(name, node);
    PassTitle(*t);
    Create(*t, alias, sex, race);
    ToMainMenu(*t);
    return t;
  }

  // From the title picture to the creation dialogue or the login news offer.
  static void PassTitle(Terminal& t) {
    ASSERT_TRUE(t.WaitFor("[PAUSE]"));
    t.Send(" ");
    ASSERT_TRUE(t.WaitFor("Running On: Test BBS"));
    t.Send("c");
  }

  static void Create(Terminal& t, const std::string& alias, char sex = 'M', char race = 'H') {
    ASSERT_TRUE(t.WaitFor("Alias you wish to use :"));
    t.Type(alias + "\r");
    ASSERT_TRUE(t.WaitFor("Are you satisfied with the name"));
    t.Send("y");
    ASSERT_TRUE(t.WaitFor("What is the sex of this character"));
    t.Send(std::string(1, sex));
    ASSERT_TRUE(t.WaitFor("Are you sure this character is"));
    t.Send("y");
    ASSERT_TRUE(t.WaitFor("Please choose :"));
    t.Send(std::string(1, race));
    ASSERT_TRUE(t.WaitFor("Are you sure you want to play a"));
    t.Send("y");
    ASSERT_TRUE(t.WaitFor("Your character is all set"));
    t.Send(" ");
  }

  // From the news offer at login to the main menu.
  static void ToMainMenu(Terminal& t) {
    ASSERT_TRUE(t.WaitFor("ontinue? [T/Y/C] :"));
    t.Send("c");
    ASSERT_TRUE(t.WaitFor("Fighters Currently Online"));
    ASSERT_TRUE(t.WaitFor("[PAUSE]"));
    t.Send(" ");
    ASSERT_TRUE(t.WaitFor("Your Command :"));
  }

  static void Quit(Terminal& t) {
    t.Send("q");
    ASSERT_TRUE(t.WaitFor("Are you sure you want to quit the game?"));
    t.Send("y");
    const auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
  }

  std::vector<PlayerRecord> Players() const { return skarn::testing::StoredPlayers(dir.path()); }

  int SlotsTaken() const {
    return skarn::CountTakenSlots(skarn::ReadSlotTable(skarn::GameDir(dir.path())));
  }

  harness::TempDir dir;
};

}  // namespace gametest
