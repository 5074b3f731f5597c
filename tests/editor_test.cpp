// The sysop editor at the console, beside a game node in the same directory.
#include <gtest/gtest.h>

#include "common/testing/records.h"
#include "tests/harness/game.h"

namespace {

using gametest::GameTest;

// Drives the skarnedit program through an emulated terminal and checks both what it draws and what
// it leaves on disk. The tests start from the game directory the base fixture builds; those that
// need players store them before the editor starts, then steer it with keys and waits for screen
// text. Records are read back from that same directory, so an edit is judged by the stored file as
// well as by the screen. The deletion test also keeps a game node running there, whose own record
// must survive.
class EditorScreen : public GameTest {
 protected:
  std::unique_ptr<harness::Terminal> Editor() {
    harness::Launch l;
    l.Argv = {harness::Bin("skarnedit").string(), "/L"};
    l.Cwd = dir.path();
    l.Cp437 = true;
    return harness::Terminal::Start(l);
  }
  void Store(const std::vector<PlayerRecord>& players) {
    skarn::GameDir files(dir.path());
    skarn::testing::StorePlayers(files, players);
  }
};

TEST_F(EditorScreen, TheMarkerMovesBetweenRowsNineAndTwelveOnly) {
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("8");  // already at the top
  t->Send("2");
  // Row 10 shows that the 8 did nothing: a marker that had wrapped from row 9 to row 12 could not
  // be here after a single 2.
  ASSERT_TRUE(t->WaitForAt(10, 26, ">"));
  EXPECT_EQ(t->TextAt(9, 26, 1), " ");
  EXPECT_EQ(t->At(9, 26).Bg, 1);  // a blank on blue
  t->Send("\x1b[B");
  // The arrow key has reached row 11, so the first 2 reaches row 12 and the second must be
  // ignored.
  t->Send("22");
  ASSERT_TRUE(t->WaitForAt(12, 26, ">"));
  t->Send("8");
  ASSERT_TRUE(t->WaitForAt(11, 26, ">"));
  EXPECT_EQ(t->TextAt(12, 26, 1), " ");
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST_F(EditorScreen, EditingAPlayersCreditsIsStoredAtOnce) {
  Store({skarn::testing::NumberedPlayer(1)});
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 1 "));
  t->Send("o");
  ASSERT_TRUE(t->WaitFor("Enter credits on hand for this player : "));
  t->Type("5000\r");
  ASSERT_TRUE(t->WaitForAt(12, 26, "5000"));
  // Read while the editor is still running, so the new value cannot be waiting for the exit to be
  // written.
  EXPECT_EQ(Players()[0].Credits, 5000);
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

TEST_F(EditorScreen, DeletingBesideAPlayingNodeKeepsThatNodesRecord) {
  Store(skarn::testing::NumberedPlayers(2));
  auto game = NewPlayer("Ann Lee", "Annie");  // record 3, playing on node 1
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 3 "));
  t->Send("2");
  ASSERT_TRUE(t->WaitFor("DELETE THIS RECORD? [Y/N] : "));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 2 "));
  t->Send("1");
  ASSERT_TRUE(t->WaitFor("Jump to which record number? : "));
  // Deleting record 1 has moved Annie from record 3 to record 2 while her node is still playing.
  t->Type("2\r");
  ASSERT_TRUE(t->WaitFor("Annie"));
  t->Send("2");
  ASSERT_TRUE(t->WaitFor("This player is playing on node 1 now"));
  t->Send(" ");
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
  Quit(*game);  // the node saves its player on the way out

  const std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].Alias.Str(), "Player2");
  EXPECT_EQ(players[1].Alias.Str(), "Annie");
  EXPECT_EQ(players[1].FirstName.Str(), "Ann");
  EXPECT_FALSE(players[1].Online);
  // A remainder would mean that the deletion or the node's save left part of a record behind.
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "users.dat") % sizeof(PlayerRecord), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "tempuser.dat"));
}

TEST_F(EditorScreen, HelpNamesTheConsoleStart) {
  harness::Launch l;
  l.Argv = {harness::Bin("skarnedit").string(), "--help"};
  l.Cwd = dir.path();
  const harness::RunResult r = harness::Run(l);
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Output.find("skarnedit /L"), std::string::npos);
}

}  // namespace
