// The league as a caller sees it in the game: the league's news before the news offer, the
// standings of all boards from the news menu, and a letter to a player of another board. The
// other board's packets come through the real skarnleague, carried between the two boards' mailer
// folders as the mailer would.
#include <fstream>
#include <sstream>

#include "common/league_state.h"
#include "common/messages.h"
#include "common/testing/records.h"
#include "tests/harness/game.h"
#include "tests/harness/mail.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "here and there agreed on this";
// The game's own day is 2027-03-02; the other board's packet is of the night before.
constexpr const char* kLastNight = "2027-03-01T23:30:00";

std::string LeagueFile(const std::string& name, const std::string& address,
                       const std::string& otherName, const std::string& otherAddress,
                       const fs::path& mailer) {
  return "[league]\nname = \"Test League\"\nkey = \"TL\"\n\n[board]\nname = \"" + name +
         "\"\naddress = \"" + address + "\"\n\n[mailer]\noutbound = \"" +
         (mailer / "outb").string() + "\"\ninbound = \"" + (mailer / "inb").string() +
         "\"\n\n[[member]]\nname = \"" + otherName + "\"\naddress = \"" + otherAddress +
         "\"\nsecret = \"" + kSecret + "\"\n";
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class LeagueGame : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(harness::BuildGameDir(there.path()));
    dir.Write("league.toml",
              LeagueFile("Here", "99:1/1", "There", "99:1/2", dir.path() / "mailer"));
    there.Write("league.toml",
                LeagueFile("There", "99:1/2", "Here", "99:1/1", there.path() / "mailer"));
  }

  static harness::RunResult League(const fs::path& game, const std::string& command,
                                   const std::string& now = kLastNight) {
    harness::Launch l;
    l.Argv = {harness::Bin("skarnleague").string(), command, game.string()};
    l.Env = {{"SKARNOTH_NOW", now}};
    return harness::Run(l);
  }

  // One night: `from` exports, the mailer carries its packet to `to`, `to` imports it.
  static void Night(const fs::path& from, const fs::path& to, const std::string& flow) {
    const auto exported = League(from, "export");
    ASSERT_EQ(exported.Status, 0) << exported.Output;
    std::istringstream lines(Slurp(from / "mailer" / "outb" / flow));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << "no packet attached";
    const fs::path packet = line.substr(1);
    fs::create_directories(to / "mailer" / "inb");
    fs::copy_file(packet, to / "mailer" / "inb" / packet.filename());
    const auto imported = League(to, "import");
    ASSERT_EQ(imported.Status, 0) << imported.Output;
  }

  harness::TempDir there;
};

// The other board's winner has a name with the 8-bit escape byte and ESC in it: what its board
// sends is shown as letters, and the screen keeps its layout.
TEST_F(LeagueGame, TheStandingsOfAllBoardsAndTheLeaguesNewsWithAHostileAliasFromAnotherBoard) {
  PlayerRecord winner = skarn::testing::TestPlayer({.Alias = "Ev\x1b\x9b"
                                                             "2Jil",
                                                    .Race = 'K',
                                                    .Level = 21,
                                                    .Experience = 900000});
  winner.WonGame = 1;
  skarn::testing::StorePlayers(
      there.path(),
      {winner, skarn::testing::TestPlayer({.First = "Bert", .Alias = "Bert", .Experience = 50})});
  Night(there.path(), dir.path(), "00010001.flo");

  auto t = Caller("Ann Lee");
  PassTitle(*t);
  Create(*t, "Annie");
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  const std::string offer = t->Screen();
  EXPECT_NE(offer.find("Across the league Test League"), std::string::npos) << offer;
  EXPECT_NE(offer.find("  Evc2Jil of There defeats Lord Knull and wins the game!"),
            std::string::npos)
      << offer;
  EXPECT_NE(offer.find("  Evc2Jil of There reaches level 21!"), std::string::npos) << offer;
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Fighters Currently Online"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));

  t->Send("r");
  ASSERT_TRUE(t->WaitFor("(L)eague standings and heroes"));
  t->Send("l");
  ASSERT_TRUE(t->WaitFor("Heroes of the league:"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  EXPECT_EQ(t->TextAt(1, 1, 35), "Standings of the league Test League");
  EXPECT_EQ(t->TextAt(3, 1, 74),
            "Rank Player         Board            Race       Lvl  Wins  Loss Experience");
  EXPECT_EQ(t->TextAt(4, 1, 74),
            "  1. Evc2Jil        There            Klingon     21     0     0     900000");
  EXPECT_EQ(t->TextAt(5, 1, 15), "  2. Bert      ");
  EXPECT_EQ(t->TextAt(5, 21, 5), "There");
  EXPECT_EQ(t->TextAt(6, 1, 15), "  3. Annie     ");
  EXPECT_EQ(t->TextAt(6, 21, 4), "Here");
  EXPECT_EQ(t->TextAt(9, 1, 45), "  Evc2Jil of There won the game on 2027-03-01");
  EXPECT_EQ(t->At(4, 6).Fg, 10);
  EXPECT_EQ(t->At(4, 21).Fg, 13);
  EXPECT_EQ(t->RawOutput().find('\x9b'), std::string::npos);
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("(L)eague standings and heroes"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
}

// Seven boards: each shows its three best with their rank in the league, eighteen rows to a
// page. The first board's fourth player (fourth in the league) is left out.
TEST_F(LeagueGame, EachBoardsBestPlayersPageByPage) {
  namespace lg = skarn::league;
  std::string members;
  lg::LeagueState state;
  for (int b = 1; b <= 7; ++b) {
    const std::string name = "B" + std::to_string(b);
    members += "\n[[member]]\nname = \"" + name + "\"\naddress = \"99:1/" + std::to_string(10 + b) +
               "\"\nsecret = \"" + kSecret + "\"\n";
    lg::BoardState board{{99, 1, 10 + b}, name, 1, {2027, 3, 1}, {2027, 3, 1}, {1}, {}};
    for (int i = 1; i <= (b == 1 ? 4 : 3); ++i)
      board.Players.push_back(
          {name + "-" + std::to_string(i), 'H', 5, 0, 0, 100000 - 1000 * b - i, std::nullopt});
    state.Boards.push_back(board);
  }
  const std::string file = Slurp(dir.path() / "league.toml");
  dir.Write("league.toml", file.substr(0, file.find("\n[[member]]")) + members);
  dir.Write("league.dat", lg::FormatState(state));

  auto t = NewPlayer("Ann Lee", "Annie");
  t->Send("r");
  ASSERT_TRUE(t->WaitFor("(L)eague standings and heroes"));
  t->Send("l");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  EXPECT_EQ(t->TextAt(4, 1, 10), "  1. B1-1 ");
  EXPECT_EQ(t->TextAt(6, 1, 10), "  3. B1-3 ");
  EXPECT_EQ(t->TextAt(7, 1, 10), "  5. B2-1 ");
  EXPECT_EQ(t->TextAt(21, 1, 10), " 19. B6-3 ");
  EXPECT_EQ(t->Screen().find("Heroes of the league"), std::string::npos);
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Heroes of the league:"));
  EXPECT_EQ(t->TextAt(1, 1, 35), "Standings of the league Test League");
  EXPECT_EQ(t->TextAt(4, 1, 10), " 20. B7-1 ");
  EXPECT_EQ(t->TextAt(6, 1, 10), " 22. B7-3 ");
  EXPECT_EQ(t->TextAt(7, 1, 10), " 23. Annie");
  EXPECT_EQ(t->Screen().find("B1-4"), std::string::npos);
}

// Without a league, or with a league file that does not read, the news menu has its own keys
// only and the news offer no league news.
TEST_F(LeagueGame, ABoardInNoLeagueShowsNoneOfIt) {
  for (const std::string& leagueFile : {std::string(), std::string("[league]\nname = 3\n")}) {
    SCOPED_TRACE(leagueFile.empty() ? "no league.toml" : "a broken league.toml");
    fs::remove(dir.path() / "league.toml");
    if (!leagueFile.empty()) dir.Write("league.toml", leagueFile);
    auto t = Caller("Ann Lee");
    PassTitle(*t);
    if (leagueFile.empty()) Create(*t, "Annie");
    ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
    EXPECT_EQ(t->Screen().find("Across the league"), std::string::npos) << t->Screen();
    t->Send("c");
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    ASSERT_TRUE(t->WaitFor("Your Command :"));
    t->Send("r");
    ASSERT_TRUE(t->WaitFor("Your Command :"));
    EXPECT_EQ(t->Screen().find("eague"), std::string::npos) << t->Screen();
    t->Send("l");  // not a key of this menu: nothing happens, the next key is read
    t->Send("t");
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    EXPECT_EQ(t->Screen().find("Standings of the league"), std::string::npos) << t->Screen();
    t->Send(" ");
    t->Send("q");
    ASSERT_TRUE(t->WaitFor("THE CITY"));
    Quit(*t);
  }
}

// A letter to ALIAS@BOARD leaves with the night's packet and lands in the other board's
// mailbox, from the writer at this board; a board that is no member is refused at the prompt.
TEST_F(LeagueGame, PrivateMailToAPlayerOfAnotherBoardReachesThatBoardsMailbox) {
  auto t = NewPlayer("Ann Lee", "Annie");
  OpenMailbox(*t, "EMPTY");
  t->Send("w");
  ASSERT_TRUE(t->WaitFor("Is this message private? [Y/N] :"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("Message To : "));
  t->Type("bert@nowhere\r");
  ASSERT_TRUE(t->WaitFor("There is no player by that name."));
  ASSERT_TRUE(t->WaitFor("Message To : "));
  t->Type("bert@there\r");
  ASSERT_TRUE(t->WaitFor("Subject    : "));
  t->Type("Greetings\r");
  ASSERT_TRUE(t->WaitFor("Message Status : "));
  SaveMessage(*t, "From the other board.", "Message Saved!");
  LeaveMailbox(*t);
  Quit(*t);

  Night(dir.path(), there.path(), "00010002.flo");
  skarn::GameDir game(there.path());
  const auto files = skarn::ListMessageFiles(game);
  ASSERT_EQ(files.size(), 1u);
  const auto letter = skarn::ReadMessage(game, files, files.begin()->first);
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->Status, 'R');
  EXPECT_EQ(letter->To, "BERT");
  EXPECT_EQ(letter->From, "ANNIE@HERE");
  EXPECT_EQ(letter->Subject, "Greetings");
  ASSERT_FALSE(letter->Body.empty());
  EXPECT_EQ(letter->Body[0], "From the other board.");
}

}  // namespace
}  // namespace gametest
