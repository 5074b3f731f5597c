// A caller's visit end to end: creation and login, the main menu, quitting and hanging up, the
// bulletins, paging between two nodes, and many nodes at once in one directory.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

#include "common/gamefiles.h"
#include "common/testing/held_lock.h"
#include "common/testing/records.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;

using skarn::testing::HeldLock;
using skarn::testing::NumberedPlayer;
using skarn::testing::NumberedPlayers;
using skarn::testing::StorePlayers;

TEST_F(GameTest, CreatedCharacterIsFoundAgainByExactName) {
  {
    auto t = NewPlayer("Ann Lee", "vexa", 1, 'F', 'V');
    Quit(*t);
  }
  auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].Alias.Str(), "Vexa");  // first letter upper-cased
  EXPECT_EQ(players[0].Race, 'V');
  EXPECT_EQ(players[0].Sex, 'F');
  EXPECT_EQ(players[0].Strength, 16);
  EXPECT_EQ(players[0].Agility, 18);
  EXPECT_EQ(static_cast<int>(players[0].MaxHitPoints), 30);
  EXPECT_EQ(static_cast<int>(players[0].Credits), 200);
  EXPECT_EQ(static_cast<int>(players[0].StreetFightsLeft), 15);
  EXPECT_EQ(players[0].Armor.ArmorName.Str(), "None");
  EXPECT_EQ(static_cast<int>(players[0].Armor.ArmorClass), 10);
  EXPECT_EQ(players[0].Online, 0);

  // The same names come straight in; another spelling is another caller.
  {
    auto t = Caller("Ann Lee");
    PassTitle(*t);
    ToMainMenu(*t);
    Quit(*t);
  }
  EXPECT_EQ(Players().size(), 1u);
  {
    auto t = Caller("ann lee");
    PassTitle(*t);
    ASSERT_TRUE(t->WaitFor("Your name is not found in the record of current players."));
  }
  EXPECT_NE(dir.Read("log.dat").find("15 !Vexa is seen in the Milky Way galaxy."),
            std::string::npos);
}

TEST_F(GameTest, AliasTakenInAnotherCaseIsRefused) {
  StorePlayers(dir.path(), NumberedPlayers(3));
  auto t = Caller("New Caller");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->Type("PLAYER2\r");
  ASSERT_TRUE(t->WaitFor("That alias is already taken, please try again!"));
  t->Type("Player22  \r");  // trailing blanks go
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name Player22?"));
}

TEST_F(GameTest, NinetyNinePlayersLetTheHundredthInThenTheGameIsFull) {
  StorePlayers(dir.path(), NumberedPlayers(99));
  {
    auto t = NewPlayer("Number Hundred", "Centurion");
    Quit(*t);
  }
  ASSERT_EQ(Players().size(), 100u);
  EXPECT_EQ(Players()[99].Alias.Str(), "Centurion");
  for (const char* who : {"Number Hundred", "Someone Else"}) {
    auto t = Caller(who);
    PassTitle(*t);
    ASSERT_TRUE(
        t->WaitFor("We are sorry, but the game is full.  Please try again later, or ask your"));
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    ASSERT_TRUE(t->WaitExit());
  }
  EXPECT_EQ(Players().size(), 100u);
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(GameTest, MainMenuIgnoresKeysOutsideItsSetAndRunsItsOwn) {
  auto t = NewPlayer("Ann Lee", "Zork");
  t->Type("jnvxz");
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Time left in this door: "));
  EXPECT_TRUE(t->WaitFor("60 minutes") || t->WaitFor("59 minutes"));
  // None of the ignored keys was echoed before the C.
  EXPECT_TRUE(t->WaitFor("Your Command : C"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  t->Send("p");
  ASSERT_TRUE(t->WaitForAt(24, 1, "[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  t->Send("b");
  ASSERT_TRUE(t->WaitFor("Talk to the bartender"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  Quit(*t);
}

TEST_F(GameTest, ARoomInTheLodgeEndsTheVisitAndTheNextOneStartsThere) {
  // The 2nd of the month has rooms; a Ferrengi's is free.
  const std::vector<std::pair<std::string, std::string>> now = {
      {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
  {
    auto t = Caller("Ann Lee", 1, "", now);
    PassTitle(*t);
    Create(*t, "Quark", 'M', 'F');
    ToMainMenu(*t);
    t->Send("l");
    ASSERT_TRUE(t->WaitFor("Rent a room and leave the game"));
    t->Send("r");
    ASSERT_TRUE(t->WaitFor("Take room and quit the game? ["));
    t->Send("y");
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    const auto status = t->WaitExit();
    ASSERT_TRUE(status);
  }
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_EQ(Players()[0].InLodge, 1);
  EXPECT_EQ(Players()[0].Online, 0);
  {
    auto t = Caller("Ann Lee", 1, "", now);
    PassTitle(*t);
    ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
    t->Send("c");
    ASSERT_TRUE(t->WaitFor("Fighters Currently Online"));
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    ASSERT_TRUE(t->WaitFor("Rent a room and leave the game"));  // the lodge, not the street
    t->Send("q");
    ASSERT_TRUE(t->WaitFor("THE CITY"));
    Quit(*t);
  }
  EXPECT_EQ(Players()[0].InLodge, 0);
}

TEST_F(GameTest, TheLoknarMasterTurnsAwayThoseWithoutACrystal) {
  auto t = NewPlayer("Ann Lee", "Zork");
  t->Send("f");
  ASSERT_TRUE(t->WaitFor("Loknar crystal before you can enter this building."));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  Quit(*t);
}

TEST_F(GameTest, HiddenHelpSequenceGivesTenThousandCredits) {
  auto t = NewPlayer("Ann Lee", "Zork");
  t->Send("h");
  ASSERT_TRUE(t->WaitFor("The archives of the city library"));
  // First key twice: nothing. Then the whole sequence with ? and stray keys between.
  t->Type("XXZJ");
  t->Type("XZ?KJ");  // keys are read in order; ? redraws without resetting
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Players()[0].Credits), 200 + 10000);
}

TEST_F(GameTest, HiddenHelpSequenceStopsAtTheLargestSumInsteadOfWrapping) {
  PlayerRecord rich = NumberedPlayer(1);
  rich.Credits = 2147480000;
  StorePlayers(dir.path(), {rich});
  auto t = Caller("First1 Last");
  PassTitle(*t);
  ToMainMenu(*t);
  t->Send("h");
  ASSERT_TRUE(t->WaitFor("The archives of the city library"));
  t->Type("XZJq");
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Players()[0].Credits), 2147483647);
}

TEST_F(GameTest, TheSysopChoosesTheHiddenHelpLettersInTheControlFile) {
  WriteControlFile("HELPKEYS ABC\r\n");
  auto t = NewPlayer("Ann Lee", "Zork");
  t->Send("h");
  ASSERT_TRUE(t->WaitFor("The archives of the city library"));
  t->Type("XZJABCq");  // the default letters do nothing now; the sysop's do
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Players()[0].Credits), 200 + 10000);
}

TEST_F(GameTest, QuitAtTheTitleLeavesNoTraceButTheBulletins) {
  auto t = Caller("Ann Lee");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  t->Send("q");
  ASSERT_TRUE(t->WaitExit());
  EXPECT_FALSE(dir.Exists("users.dat"));
  EXPECT_EQ(SlotsTaken(), 0);
  ASSERT_TRUE(dir.Exists("SCORES.ASC"));
  EXPECT_TRUE(dir.Exists("SCORES.ANS"));
}

// A node killed in the middle of a replace left its temporary behind; the next game to start
// clears it, and leaves one whose writer is still running.
TEST_F(GameTest, TemporariesOfKilledNodesAreClearedAtStart) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string gone = std::to_string(child);
  const std::string running = std::to_string(::getpid());
  dir.Write(".users.dat." + gone + ".0.tmp", "half a record");
  dir.Write(".log.dat." + gone + ".4.tmp", "half the news");
  dir.Write(".log.dat." + running + ".1.tmp", "being written");
  auto t = Caller("Ann Lee");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  t->Send("q");
  ASSERT_TRUE(t->WaitExit());
  EXPECT_FALSE(dir.Exists(".users.dat." + gone + ".0.tmp"));
  EXPECT_FALSE(dir.Exists(".log.dat." + gone + ".4.tmp"));
  EXPECT_TRUE(dir.Exists(".log.dat." + running + ".1.tmp"));
}

TEST_F(GameTest, HangUpDuringCreationWritesNothing) {
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->Type("Zork\r");
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  EXPECT_TRUE(Players().empty());
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(GameTest, HangUpMidGameSavesAndFreesTheSlot) {
  auto t = NewPlayer("Ann Lee", "Zork");
  EXPECT_EQ(SlotsTaken(), 1);
  EXPECT_EQ(Players()[0].Online, 1);
  EXPECT_EQ(Players()[0].PageCode, 1);
  t->Send("h");
  ASSERT_TRUE(t->WaitFor("The archives of the city library"));
  t->Type("XZJq");
  ASSERT_TRUE(t->WaitFor("THE CITY"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(static_cast<int>(players[0].Credits), 10200);
  EXPECT_EQ(players[0].Online, 0);
  EXPECT_EQ(players[0].PageCode, 0);
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(GameTest, HangUpHalfWayThroughAResetLeavesTheCharacterAsItWas) {
  StorePlayers(dir.path(), NumberedPlayers(2));
  auto t = Caller("First2 Last");
  PassTitle(*t);
  ToMainMenu(*t);
  t->Send("g!");
  for (const char* question :
       {"Are you sure you want to reset? [Y/N] :", "Are you REALLY sure you want to reset? [Y/N] :",
        "Are you REALLY, REALLY sure you want to reset? [Y/N] :"}) {
    ASSERT_TRUE(t->WaitFor(question));
    t->Send("y");
  }
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->Type("Player1\r");  // another's alias is refused in a reset too
  ASSERT_TRUE(t->WaitFor("That alias is already taken, please try again!"));
  t->Type("Renamed\r");
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("What is the sex of this character"));
  t->Send("f");
  ASSERT_TRUE(t->WaitFor("Are you sure this character is"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("Please choose :"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  const auto players = Players();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[1].Alias.Str(), "Player2");
  EXPECT_EQ(players[1].Sex, 'M');
  EXPECT_EQ(static_cast<int>(players[1].Experience), 2);
  EXPECT_EQ(players[1].Online, 0);
  EXPECT_EQ(players[1].PageCode, 0);
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(GameTest, AFullSlotTableLeftByGamesThatAreGoneIsTakenOverQuietly) {
  StorePlayers(dir.path(), NumberedPlayers(1));
  dir.Write("page.dat", std::string(100, '\1'));
  auto t = Caller("First1 Last");
  PassTitle(*t);
  ToMainMenu(*t);
  EXPECT_EQ(t->RawOutput().find("ERROR ASSIGNING PAGE CODE"), std::string::npos);
  EXPECT_EQ(Players()[0].PageCode, 1);
}

TEST_F(GameTest, EverySlotHeldByARunningGameIsReportedAndAHangUpThereLeavesTheRecordOffline) {
  StorePlayers(dir.path(), NumberedPlayers(1));
  dir.Write("page.dat", std::string(100, '\1'));
  skarn::GameDir files(dir.path());
  std::vector<std::optional<skarn::Presence>> running;
  for (int k = 1; k <= 100; ++k) running.push_back(files.ClaimPresence(k, k + 1));
  auto t = Caller("First1 Last");
  PassTitle(*t);
  ASSERT_TRUE(
      t->WaitFor("ERROR ASSIGNING PAGE CODE.  PLEASE INFORM SYSOP!  PAGING MAY NOT WORK WELL."));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  EXPECT_EQ(SlotsTaken(), 100) << "the running games' marks stay";
  EXPECT_EQ(Players()[0].Online, 0);
  EXPECT_EQ(Players()[0].PageCode, 0);
}

TEST_F(GameTest, BulletinsListTheCharactersByExperience) {
  StorePlayers(dir.path(), NumberedPlayers(12));
  auto t = Caller("First3 Last");  // an existing player: straight in
  PassTitle(*t);
  ToMainMenu(*t);
  Quit(*t);
  const std::string plain = dir.Read("SCORES.ASC");
  EXPECT_LT(plain.find("Player12"), plain.find("Player11"));
  EXPECT_EQ(plain.find("Player2 "), std::string::npos);  // only the top ten
  EXPECT_NE(plain.find("  \xB3  10.  Player3 "), std::string::npos);
  EXPECT_NE(dir.Read("SCORES.ANS").find("Player12"), std::string::npos);
}

// The colour of the "[PAUSE]" the cursor waits after.
int PauseColour(Terminal& t) {
  EXPECT_TRUE(t.WaitFor("[PAUSE]"));
  return t.At(t.CursorRow(), t.CursorCol() - 7).Fg;
}

TEST_F(GameTest, PageReachesThePlayerOnTheOtherNode) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  EXPECT_EQ(SlotsTaken(), 2);

  a->Send("t");
  ASSERT_TRUE(a->WaitFor("Page Which User? :"));
  a->Type("br\r");
  ASSERT_TRUE(a->WaitFor("Do you mean Bravo?"));
  a->Send("y");
  ASSERT_TRUE(a->WaitFor("Enter up to three lines of text below to send to other node."));
  a->Type("Meet me at the bar.\r\rBring credits.\r");
  ASSERT_TRUE(a->WaitFor("Your page has been sent."));
  EXPECT_EQ(PauseColour(*a), 14) << "the pause runs on in the text's colour";

  b->Send("?");  // the next menu draw picks the page up
  ASSERT_TRUE(b->WaitFor("INCOMING PAGE!"));
  ASSERT_TRUE(b->WaitFor("ALPHA has sent you the following message:"));
  EXPECT_TRUE(b->WaitFor("Meet me at the bar."));
  EXPECT_TRUE(b->WaitFor("Bring credits."));
  b->Send("d");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  EXPECT_FALSE(dir.Exists("!2.pag"));

  // No match among those online.
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  a->Send("t");
  ASSERT_TRUE(a->WaitFor("Page Which User? :"));
  a->Type("zz\r");
  ASSERT_TRUE(a->WaitFor("Sorry, unable to locate a match from available online players."));
  EXPECT_EQ(PauseColour(*a), 12);
  a->Send(" ");
  Quit(*a);
  Quit(*b);
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(GameTest, ANodeKilledMidGameIsNoLongerOnlineNorPageableAndItsCallerGetsBackIn) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  ::kill(a->Pid(), SIGKILL);
  ASSERT_TRUE(a->WaitExit());
  EXPECT_EQ(Players()[0].Online, 1) << "the killed game never ran its exit routine";

  b->Send("o");
  ASSERT_TRUE(b->WaitFor(" 1. Bravo"));
  EXPECT_FALSE(b->CallerView().Contains("Alpha"));
  b->Send(" ");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  b->Send("t");
  ASSERT_TRUE(b->WaitFor("Page Which User? :"));
  b->Type("al\r");
  ASSERT_TRUE(b->WaitFor("Sorry, unable to locate a match from available online players."));
  b->Send(" ");
  ASSERT_TRUE(b->WaitFor("Your Command :"));

  auto again = Caller("Ann Lee", 3);
  PassTitle(*again);
  ToMainMenu(*again);
  EXPECT_EQ(Players()[0].Online, 1);
  Quit(*again);
  Quit(*b);
  EXPECT_EQ(Players()[0].Online, 0);
}

TEST_F(GameTest, ACharacterInTheGameOnOneNodeIsRefusedOnAnother) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto twice = Caller("Ann Lee", 2);
  PassTitle(*twice);
  ASSERT_TRUE(twice->WaitFor("  Your character is already in the game on node 1."));
  ASSERT_TRUE(twice->WaitFor("[PAUSE]"));
  twice->Send(" ");
  ASSERT_TRUE(twice->WaitExit());
  EXPECT_EQ(Players()[0].Online, 1) << "the refused visit leaves the playing node's record";
  EXPECT_EQ(Players()[0].PageCode, 1);
  EXPECT_EQ(SlotsTaken(), 1);
  a->Send("o");
  ASSERT_TRUE(a->WaitFor(" 1. Alpha"));
}

// An alias typed with the 8-bit escape byte reaches other callers' PC terminals as a letter.
TEST_F(GameTest, AnEightBitControlInAnAliasNeverReachesAnotherCaller) {
  auto a = Caller("Ann Lee", 1);
  PassTitle(*a);
  Create(*a,
         "Zed\x9b"
         "2J");
  ToMainMenu(*a);
  EXPECT_EQ(Players()[0].Alias.Str(),
            "Zed\x9b"
            "2J")
      << "kept as typed: it is also the PC's cent sign";
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  b->Send("o");
  ASSERT_TRUE(b->WaitFor(" 1. Zedc2J"));
  EXPECT_EQ(b->RawOutput().find('\x9b'), std::string::npos);
}

// A page or a challenge reaches a caller who sits at a menu without a key: a menu that looks for
// pages before each draw shows it as soon as its file arrives; the bar, which looks only on entry,
// shows it at the next menu after it, as before.
struct ArrivalCase {
  const char* Name;
  const char* Enter;  // from the main menu
  const char* Ready;  // what the menu shows once drawn
  bool Challenge;
  bool AtOnce;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.Name; }

class PageArrival : public GameTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(PageArrival, ShowsAtAMenuThatLooksBeforeEachDraw) {
  const ArrivalCase& c = GetParam();
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  const std::string prompt = *c.Ready ? c.Ready : "Your Command :";
  if (*c.Enter) a->Send(c.Enter);
  ASSERT_TRUE(a->WaitFor(prompt));
  if (c.Challenge) {
    b->Send("i");
    ASSERT_TRUE(b->WaitFor("Enter the name of the online player you wish to challenge:"));
    b->Type("al\r");
    ASSERT_TRUE(b->WaitFor("Do you mean Alpha? [Y/N] :"));
    b->Send("y");
  } else {
    b->Send("t");
    ASSERT_TRUE(b->WaitFor("Page Which User? :"));
    b->Type("al\r");
    ASSERT_TRUE(b->WaitFor("Do you mean Alpha?"));
    b->Send("y");
    ASSERT_TRUE(b->WaitFor("Enter up to three lines of text below to send to other node."));
    b->Type("Hello there.\r\r\r");
    ASSERT_TRUE(b->WaitFor("Your page has been sent."));
  }
  const std::string shown = c.Challenge ? "YOU HAVE BEEN CHALLENGED" : "INCOMING PAGE!";
  if (!c.AtOnce) {
    a->PumpFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(a->CallerView().Contains(shown));
    a->Send("q");
  }
  ASSERT_TRUE(a->WaitFor(shown)) << a->Screen();
  if (c.Challenge) return;
  ASSERT_TRUE(a->WaitFor("BRAVO has sent you the following message:"));
  a->Send("d");
  ASSERT_TRUE(a->WaitForGone("INCOMING PAGE!"));
  ASSERT_TRUE(a->WaitFor(c.AtOnce ? prompt : "Your Command :"));
  // Other files coming and going (Bravo's exit writes the bulletins and the slot table) draw
  // nothing.
  b->Send(" ");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  a->PumpFor(std::chrono::milliseconds(100));
  const std::size_t before = a->RawOutput().size();
  Quit(*b);
  a->PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(a->RawOutput().size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    GameTest, PageArrival,
    ::testing::Values(ArrivalCase{"PageAtTheMainMenu", "", "", false, true},
                      ArrivalCase{"ChallengeAtTheMainMenu", "", "", true, true},
                      ArrivalCase{"PageAtTheBank", "u", "Select A Transaction :", false, true},
                      ArrivalCase{"PageInTheBarAtItsNextMenu", "b", "[A] The attack room", false,
                                  false}),
    [](const ::testing::TestParamInfo<ArrivalCase>& c) { return std::string(c.param.Name); });

TEST_F(GameTest, PlayerWithAnUnreadPageIsBusy) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  dir.Write("!2.pag", "BRAVO\r\nSOMEONE\r\nhi\r\n\r\n\r\n");
  a->Send("t");
  ASSERT_TRUE(a->WaitFor("Page Which User? :"));
  a->Type("bravo\r");
  a->Send("y");
  ASSERT_TRUE(a->WaitFor("That user is busy at the moment.  Please try again in a few minutes."));
}

TEST_F(GameTest, OnlineListShowsWhoIsInTheGame) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1, 'F', 'K');
  a->Send("o");
  ASSERT_TRUE(a->WaitFor("Fighters Currently Online"));
  ASSERT_TRUE(a->WaitFor(" 1. Alpha"));
  EXPECT_TRUE(a->WaitFor("Klingon"));
  EXPECT_EQ(PauseColour(*a), 11);
}

TEST_F(GameTest, OnlineListOfEighteenNumbersTheEighteenthOneAfterThePause) {
  // Seventeen players in games running on other nodes (their slots held here), and the caller.
  skarn::GameDir files(dir.path());
  std::vector<std::optional<skarn::Presence>> running;
  std::vector<PlayerRecord> players;
  for (int i = 1; i <= 18; ++i) {
    players.push_back(NumberedPlayer(i));
    if (i == 1) continue;
    players.back().Online = 1;
    players.back().PageCode = static_cast<std::uint8_t>(i + 10);
    running.push_back(files.ClaimPresence(i + 10, i));
  }
  StorePlayers(dir.path(), players);
  auto t = Caller("First1 Last");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("17. Player17"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  EXPECT_FALSE(t->CallerView().Contains("Player18"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor(" 1. Player18"));
  int row = 1;
  while (row < 25 && t->Row(row).find("Player18") == std::string::npos) ++row;
  EXPECT_EQ(t->TextAt(row, 23, 5), "Human");
  EXPECT_EQ(t->TextAt(row, 36, 1), "1");
  ASSERT_TRUE(t->WaitForAt(row + 2, 1, "[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
}

TEST_F(GameTest, MissingCatalogueEndsInARunTimeErrorAndTheExitRoutineStillRuns) {
  std::filesystem::remove(dir.path() / "planets.dat");
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  Create(*t, "Zork");
  ASSERT_TRUE(t->WaitFor("Run-time error"));
  EXPECT_TRUE(t->WaitFor("planets.dat"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  const auto status = t->WaitExit();
  ASSERT_TRUE(status);
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);  // the new character is kept
  EXPECT_EQ(players[0].Online, 0);
  EXPECT_EQ(SlotsTaken(), 0);
  EXPECT_TRUE(dir.Exists("SCORES.ASC"));
}

// The lock-stop screen comes while `held` is held; after it, Enter ends the game as usual.
void ExpectLockStop(Terminal& t, HeldLock& held) {
  const bool stopped = t.WaitFor(
      "THERE HAS BEEN A FILE SHARING LOCK.  PLEASE INFORN SYSOP.  HIT <ENTER> TO EXIT.", 60s);
  held.Release();
  ASSERT_TRUE(stopped);
  ASSERT_TRUE(t.WaitFor("[PAUSE]"));
  t.Send("\r");
  const auto status = t.WaitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
}

TEST_F(GameTest, FileHeldLockedEndsInTheLockStop) {
  WriteControlFile("LOCKWAIT 100\r\n");  // the stop in a tenth of a second, not nine
  StorePlayers(dir.path(), NumberedPlayers(3));
  HeldLock held(dir.path(), "users.dat");
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  ExpectLockStop(*t, held);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Players().size(), 3u);  // nothing written, nothing lost
  // The exit skips what needs the file that stopped the game, rather than stopping it twice.
  EXPECT_FALSE(dir.Exists("SCORES.ASC"));
}

TEST_F(GameTest, UsersFileHeldLockedAtTheLastSaveEndsInTheLockStop) {
  WriteControlFile("LOCKWAIT 100\r\n");  // the stop in a tenth of a second, not nine
  StorePlayers(dir.path(), NumberedPlayers(3));
  auto t = Caller("First2 Last");
  PassTitle(*t);
  ToMainMenu(*t);
  HeldLock held(dir.path(), "users.dat");
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Are you sure you want to quit the game?"));
  t->Send("y");
  constexpr std::string_view kStop =
      "THERE HAS BEEN A FILE SHARING LOCK.  PLEASE INFORN SYSOP.  HIT <ENTER> TO EXIT.";
  const bool stopped = t->WaitFor(kStop, 60s);
  // The lock stays held: the bulletins need the same file, and the caller is stopped only once.
  const bool paused = stopped && t->WaitFor("[PAUSE]");
  if (paused) t->Send("\r");
  const auto status = t->WaitExit(60s);
  held.Release();
  ASSERT_TRUE(paused);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, 0);
  const std::string& sent = t->RawOutput();
  EXPECT_EQ(sent.find(kStop), sent.rfind(kStop)) << "the lock stop came twice";
  EXPECT_EQ(Players().size(), 3u);
}

// Many nodes log in and out at once in one directory: no slot is ever held twice, no record is
// lost or overwritten, and every arrival is in the news.
TEST_F(GameTest, ManyNodesAtOnceNeverShareASlotOrARecord) {
  constexpr int kNodes = 8;
  std::vector<std::unique_ptr<Terminal>> nodes;
  for (int n = 1; n <= kNodes; ++n)
    nodes.push_back(Caller("Caller" + std::to_string(n) + " Smith", n));
  // Every node goes through the title and creation step by step, all interleaved.
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  for (auto& t : nodes) t->Send(" ");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  for (auto& t : nodes) t->Send("c");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  for (int n = 0; n < kNodes; ++n) nodes[n]->Send("Fighter" + std::to_string(n + 1) + "\r");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Are you satisfied with the name"));
  for (auto& t : nodes) t->Send("y");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("What is the sex of this character"));
  for (auto& t : nodes) t->Send("m");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Are you sure this character is"));
  for (auto& t : nodes) t->Send("y");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Please choose :"));
  for (auto& t : nodes) t->Send("c");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Are you sure you want to play a"));
  for (auto& t : nodes) t->Send("y");  // all append at once
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Your character is all set"));
  for (auto& t : nodes) t->Send(" ");
  for (auto& t : nodes) ToMainMenu(*t);

  // All playing: eight records, eight distinct slots, each marked in page.dat.
  auto players = Players();
  ASSERT_EQ(players.size(), static_cast<std::size_t>(kNodes));
  std::set<int> slots;
  std::set<std::string> aliases;
  for (const auto& p : players) {
    EXPECT_EQ(p.Online, 1);
    slots.insert(p.PageCode);
    aliases.insert(p.Alias.Str());
    EXPECT_EQ(p.FirstName.Str().substr(0, 6), "Caller");
  }
  EXPECT_EQ(slots.size(), static_cast<std::size_t>(kNodes));
  EXPECT_EQ(aliases.size(), static_cast<std::size_t>(kNodes));
  EXPECT_EQ(SlotsTaken(), kNodes);

  // Half quit and come back while the others quit: all at once again.
  for (auto& t : nodes) t->Send("q");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitFor("Are you sure you want to quit the game?"));
  for (auto& t : nodes) t->Send("y");
  for (auto& t : nodes) ASSERT_TRUE(t->WaitExit());
  std::vector<std::unique_ptr<Terminal>> again;
  for (int n = 1; n <= kNodes; n += 2)
    again.push_back(Caller("Caller" + std::to_string(n) + " Smith", n));
  for (auto& t : again) PassTitle(*t);
  for (auto& t : again) ToMainMenu(*t);
  for (auto& t : again) Quit(*t);

  players = Players();
  ASSERT_EQ(players.size(), static_cast<std::size_t>(kNodes));
  for (int n = 1; n <= kNodes; ++n) {
    const auto it = std::find_if(players.begin(), players.end(), [&](const PlayerRecord& p) {
      return p.FirstName.Str() == "Caller" + std::to_string(n);
    });
    ASSERT_NE(it, players.end()) << n;
    EXPECT_EQ(it->Online, 0);
    EXPECT_EQ(it->PageCode, 0);
  }
  EXPECT_EQ(SlotsTaken(), 0);
  const std::string log = dir.Read("log.dat");
  for (int n = 1; n <= kNodes; ++n) {
    const std::string arrival =
        "15 !Fighter" + std::to_string(n) + " is seen in the Milky Way galaxy.";
    std::size_t count = 0;
    for (auto pos = log.find(arrival); pos != std::string::npos; pos = log.find(arrival, pos + 1))
      ++count;
    EXPECT_EQ(count, n % 2 == 1 ? 2u : 1u) << arrival;
  }
}

}  // namespace
}  // namespace gametest
