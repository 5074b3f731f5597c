// The sysop editor at the console, beside a game node in the same directory.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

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

// The editor beside the node that plays Annie: her record is read-only, every command that
// would change it is refused before it asks anything, and `$` does not make her deletable. Once
// her game has ended the same record takes a change.
TEST_F(EditorScreen, APlayerWhoseGameRunsIsChangedByNothing) {
  auto game = NewPlayer("Ann Lee", "Annie");
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 1 "));
  ASSERT_TRUE(t->WaitFor("  This player is playing on node 1 now: the record is shown read-only."));
  const PlayerRecord before = Players()[0];
  // a/b/c the names and the alias, $ then 2 the offline mark and the deletion.
  for (const std::string key : {"a", "b", "c", "g", "o", "d", "x", "$", "2"}) {
    SCOPED_TRACE("command " + key);
    t->Send(key);
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    EXPECT_EQ(t->Row(22), "This player is playing on node 1 now");
    t->Send(" ");
    ASSERT_TRUE(t->WaitForGone("[PAUSE]"));
  }
  EXPECT_EQ(skarn::testing::RecordBytes(Players()[0]), skarn::testing::RecordBytes(before));
  Quit(*game);
  t->Send("o");
  ASSERT_TRUE(t->WaitFor("Enter credits on hand for this player : "));
  t->Type("5000\r");
  ASSERT_TRUE(t->WaitForAt(12, 26, "5000"));
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
  const std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 1u) << "the node's last save found its record";
  EXPECT_EQ(players[0].Alias.Str(), "Annie");
  EXPECT_EQ(players[0].Credits, 5000);
  EXPECT_FALSE(players[0].Online);
}

// Two editors: the first shows Bobby, who shares his names with Johnny (as an older editor let a
// sysop make them); the second deletes a record in front of both. The first editor's change still
// goes to Bobby, and its screen stays on him.
TEST_F(EditorScreen, AChangeFromOneEditorFindsItsPlayerAfterAnotherDeletes) {
  Store({skarn::testing::NumberedPlayer(1),
         skarn::testing::TestPlayer({.First = "John", .Last = "Smith", .Alias = "Johnny"}),
         skarn::testing::TestPlayer({.First = "John", .Last = "Smith", .Alias = "Bobby"})});
  auto first = Editor();
  ASSERT_TRUE(first->WaitForAt(9, 26, ">"));
  first->Send("u");
  ASSERT_TRUE(first->WaitFor(" USER RECORD 1 of 3 "));
  first->Send("1");
  ASSERT_TRUE(first->WaitFor("Jump to which record number? : "));
  first->Type("3\r");
  ASSERT_TRUE(first->WaitFor(" USER RECORD 3 of 3 "));
  ASSERT_TRUE(first->WaitForAt(6, 26, "Bobby"));

  auto second = Editor();
  ASSERT_TRUE(second->WaitForAt(9, 26, ">"));
  second->Send("u");
  ASSERT_TRUE(second->WaitFor(" USER RECORD 1 of 3 "));
  second->Send("2");
  ASSERT_TRUE(second->WaitFor("DELETE THIS RECORD? [Y/N] : "));
  second->Send("y");
  ASSERT_TRUE(second->WaitFor(" USER RECORD 1 of 2 "));
  second->Send("4");
  ASSERT_TRUE(second->WaitForAt(9, 26, ">"));
  second->Send("q");
  ASSERT_EQ(second->WaitExit(), 0);

  first->Send("g");
  ASSERT_TRUE(first->WaitFor("Enter the strengh for this character [1-18] : "));
  first->Type("12\r");
  ASSERT_TRUE(first->WaitForAt(8, 26, "12"));
  EXPECT_EQ(first->TextAt(6, 26, 5), "Bobby");
  EXPECT_TRUE(first->CallerView().Contains(" USER RECORD 2 of 2 "));
  first->Send("4");
  ASSERT_TRUE(first->WaitForAt(9, 26, ">"));
  first->Send("q");
  ASSERT_EQ(first->WaitExit(), 0);
  const std::vector<PlayerRecord> players = Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].Alias.Str(), "Johnny");
  EXPECT_EQ(players[0].Strength, skarn::testing::TestPlayer().Strength);
  EXPECT_EQ(players[1].Alias.Str(), "Bobby");
  EXPECT_EQ(players[1].Strength, 12);
}

// A first name retyped in the editor is stored as typed, so the caller of those names comes back
// to his character instead of making a new one.
TEST_F(EditorScreen, ANameSetInTheEditorIsTheOneTheLoginFinds) {
  Store({skarn::testing::TestPlayer({.First = "Abel", .Last = "Baker", .Alias = "Abby"})});
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 1 "));
  t->Send("a");
  ASSERT_TRUE(t->WaitFor("Please enter the first name of this user, or ENTER for no change."));
  t->Type("Able\r");
  ASSERT_TRUE(t->WaitForAt(3, 26, "Able "));
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);

  auto game = Caller("Able Baker");
  PassTitle(*game);
  ASSERT_TRUE(game->WaitFor("ontinue? [T/Y/C] :"));  // the news offer of a known caller
  EXPECT_EQ(game->Screen().find("Alias you wish to use"), std::string::npos);
  ToMainMenu(*game);
  Quit(*game);
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_EQ(Players()[0].Alias.Str(), "Abby");
}

// Each message stands whole between the answer and the bottom row: the record screen does not
// scroll (its title stays on row 1, its command line on row 20) and no word is broken.
TEST_F(EditorScreen, MessagesKeepTheRecordScreenInPlace) {
  Store(skarn::testing::NumberedPlayers(2));
  struct Case {
    std::string Keys, Message;
  };
  const Case cases[] = {
      {"g0\r", "That number is too small."},
      {"e-1\r", "Your answer could not be interpreted.  Please try again."},
      {"cplayer2\r", "That alias is already in use by another player."},
      {"aFirst2\r", "Another player already has that first and last name."},
      {"1x\r", "That is not a valid jump request.  Please try again."},
      {"14\r", "There are not that many records presently."},
  };
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 2 "));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    t->Type(c.Keys);
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    EXPECT_TRUE(t->CallerView().Contains(c.Message));
    EXPECT_EQ(t->Row(1).find(" ZYR USER EDITOR "), 0u) << t->CallerView().Dump();
    EXPECT_EQ(t->Row(20).find("[,] Previous,"), 0u) << t->CallerView().Dump();
    t->Send(" ");
    ASSERT_TRUE(t->WaitForGone("[PAUSE]"));
  }
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

// Runs of blanks as one, for comparing a wrapped text with the one written.
std::string Words(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += ch;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_F(EditorScreen, ALongNoticeBreaksBetweenWords) {
  Store(skarn::testing::NumberedPlayers(2));
  {
    std::ofstream out(dir.path() / "users.dat", std::ios::app | std::ios::binary);
    out << "cut";
  }
  const std::string notice =
      "users.dat is damaged: it ends in 3 bytes of a cut-off record.  Only whole records are "
      "shown; a deletion first keeps a copy of the file as it is.";
  auto t = Editor();
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  int row = 1;
  while (row <= 24 && t->Row(row).find("users.dat is damaged") != 0) ++row;
  ASSERT_LE(row, 24) << t->CallerView().Dump();
  std::string shown;
  for (; row <= 24 && !t->Row(row).empty(); ++row) shown += t->Row(row) + " ";
  EXPECT_EQ(Words(shown), Words(notice)) << t->CallerView().Dump();
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor(" USER RECORD 1 of 2 "));
  t->Send("4");
  ASSERT_TRUE(t->WaitForAt(9, 26, ">"));
  t->Send("q");
  ASSERT_EQ(t->WaitExit(), 0);
}

// A node's last save is written while its slot is still held, so the editor, which leaves a
// record alone while its slot is held, cannot slip a change in just before that save.
TEST_F(EditorScreen, ANodeHoldsItsSlotUntilItsLastSaveIsWritten) {
  WriteControlFile("LOCKWAIT 60000\r\n");  // the node waits for the test's lock as long as needed
  auto game = NewPlayer("Ann Lee", "Annie");
  const int slot = Players()[0].PageCode;
  ASSERT_GE(slot, 1);
  skarn::GameDir files(dir.path());
  std::optional<int> heldAtTheSave;
  files.WithExclusive(UsersFileName, [&](skarn::LockedFile&) {
    game->Send("q");
    ASSERT_TRUE(game->WaitFor("Are you sure you want to quit the game?"));
    game->Send("y");
    // The node has freed its slot in page.dat and now waits for this lock to save its player.
    const auto deadline = std::chrono::steady_clock::now() + harness::kWait;
    while (!(skarn::ReadSlotTable(files).Slot(slot) == 0 && harness::InLockWait(game->Pid()))) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the node never waited to save";
      game->PumpFor(std::chrono::milliseconds(2));
    }
    heldAtTheSave = files.PresenceNode(slot);
  });
  EXPECT_EQ(heldAtTheSave, 1);
  ASSERT_EQ(game->WaitExit(), 0);
  EXPECT_FALSE(files.PresenceNode(slot).has_value()) << "let go once the record is saved";
  EXPECT_FALSE(Players()[0].Online);
}

TEST_F(EditorScreen, HelpNamesTheConsoleStart) {
  harness::Launch l;
  l.Argv = {harness::Bin("skarnedit").string(), "--help"};
  l.Cwd = dir.path();
  const harness::RunResult r = harness::Run(l);
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Output.find("skarnedit /L"), std::string::npos);
}

// The editor's user is the sysop: a refused control file names its line to him.
TEST_F(EditorScreen, ARefusedControlFileNamesItsLineToTheSysop) {
  dir.Write("zyr.ctl", "BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\nSTATUS MAYBE\r\n");
  auto t = Editor();
  ASSERT_TRUE(t->WaitFor("ERROR: Invalid parameter"));
  EXPECT_TRUE(t->WaitFor("zyr.ctl line 3: STATUS MAYBE: ON or OFF"));
  EXPECT_EQ(t->WaitExit(), 1);
}

}  // namespace
