// Live duels between two real games in one game directory: the challenge and its answer, the
// strikes through the duel files, and the ways a duel ends.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "common/testing/records.h"
#include "door/testing/text.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

using door::testing::Count;

using namespace std::chrono_literals;

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// One side of a duel, played from its screen: a key at every pause, the next key of its script
// at every duel command prompt (P once the script is used up).
struct Fighter {
  Terminal& T;
  std::string Script;
  std::size_t Next = 0;
  std::size_t Seen = 0;  // output already answered
  bool Frozen = false;

  [[nodiscard]] bool InDuelMenu() const {
    return T.CallerView().Contains("Please select from the following offensive selections.");
  }
  [[nodiscard]] bool AtPrompt(std::string_view end) const {
    return EndsWith(T.Row(T.CursorRow()), end);
  }
  [[nodiscard]] bool AtMainMenu() const { return AtPrompt("Your Command :") && !InDuelMenu(); }

  void Act() {
    T.Pump();
    if (Frozen || T.RawOutput().size() == Seen) return;
    if (AtPrompt("[PAUSE]")) {
      Press(" ");
    } else if (AtPrompt("Your Command :") && InDuelMenu()) {
      Press(std::string(1, Next < Script.size() ? Script[Next++] : 'p'));
    } else if (AtPrompt("[Y/N] :")) {
      Press("y");
    }
  }
  void Press(const std::string& key) {
    Seen = T.RawOutput().size();
    T.Send(key);
  }
};

// Plays both sides until `done` holds; false after `limit`.
bool Drive(Fighter& a, Fighter& b, const std::function<bool()>& done,
           std::chrono::milliseconds limit = 30s) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    a.Act();
    b.Act();
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  std::cerr << "A:\n" << a.T.CallerView().Dump() << "B:\n" << b.T.CallerView().Dump();
  return false;
}

// User + system ticks of a running process.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

class DuelTest : public GameTest {
 protected:
  // Alpha (Ann Lee) on slot 1 and Bravo (Bob Kay, female) on slot 2, both at the main menu, their
  // records shaped first. By default Bravo hits every time and Alpha never does.
  void Enter(const std::function<void(PlayerRecord&, PlayerRecord&)>& shape = {}) {
    {
      auto t = NewPlayer("Ann Lee", "Alpha", 1);
      Quit(*t);
    }
    {
      auto t = NewPlayer("Bob Kay", "Bravo", 2, 'F');
      Quit(*t);
    }
    std::vector<PlayerRecord> players = Players();
    ASSERT_EQ(players.size(), 2u);
    PlayerRecord& alpha = players[0];
    PlayerRecord& bravo = players[1];
    alpha.Level = 1;
    alpha.Agility = 1;
    alpha.Dexterity = 1;
    alpha.Armor.ArmorClass = 10;
    alpha.HitPoints = 20000;
    alpha.Experience = 2500;
    bravo.Level = 10;
    bravo.Agility = 18;
    bravo.Dexterity = 18;
    bravo.Armor.ArmorClass = -10;
    bravo.HitPoints = 3;
    if (shape) shape(alpha, bravo);
    skarn::testing::StorePlayers(dir.path(), players);
    a = Caller("Ann Lee", 1);
    PassTitle(*a);
    ToMainMenu(*a);
    b = Caller("Bob Kay", 2);
    PassTitle(*b);
    ToMainMenu(*b);
  }

  // Alpha challenges Bravo and waits for the answer.
  void AlphaChallenges() {
    a->Send("i");
    ASSERT_TRUE(a->WaitFor("Enter the name of the online player you wish to challenge:"));
    a->Type("br\r");
    ASSERT_TRUE(a->WaitFor("Do you mean Bravo? [Y/N] :"));
    a->Send("y");
    ASSERT_TRUE(a->WaitFor("you just callenged is already fighting some other opponent."));
  }

  // Bravo reads the time left, a pause where no page is looked for, until BravoReturns().
  void BravoLooksAway() {
    b->Send("c");
    ASSERT_TRUE(b->WaitFor("Time left in this door:"));
  }
  void BravoReturns() {
    b->Send(" ");
    ASSERT_TRUE(b->WaitFor("Your Command :"));
  }

  // Bravo's next menu draw shows the challenge.
  void BravoSeesTheChallenge() {
    b->Send("?");
    ASSERT_TRUE(b->WaitFor("YOU HAVE BEEN CHALLENGED"));
    ASSERT_TRUE(b->WaitFor("Do you accept this challenge? [Y/N] :"));
  }

  // Through the challenge, the acceptance and the first-attack screens.
  void StartDuel() {
    AlphaChallenges();
    BravoSeesTheChallenge();
    ASSERT_TRUE(b->CallerView().Contains("Name  : Alpha"));
    ASSERT_TRUE(b->CallerView().Contains("Race  : Human"));
    b->Send("y");
    ASSERT_TRUE(
        b->WaitFor("Your acceptance has been sent.  Hit <ENTER> to beam to the combat arena."));
    ASSERT_TRUE(a->WaitFor("  Bravo has accepted your challenge.  Hit <ENTER> to proceed."));
    a->Send("\r");
    b->Send("\r");
    // The higher slot strikes first, whoever challenged.
    ASSERT_TRUE(a->WaitFor("Bravo will get the first attack."));
    ASSERT_TRUE(b->WaitFor("You will get the first attack."));
    a->Send(" ");
    b->Send(" ");
    ASSERT_TRUE(a->WaitFor(
        "Waiting for the other player to attack.  Please wait, or hit \"S\" to forfeit."));
    ASSERT_TRUE(b->WaitFor("Please select from the following offensive selections."));
  }

  // A duel message put in place whole, as a game writes it (a game looking meanwhile would read
  // a half-written file as unreadable).
  void PutMessage(const std::string& name, std::string_view bytes) const {
    dir.Write(name + ".part", bytes);
    std::filesystem::rename(dir.path() / (name + ".part"), dir.path() / name);
  }

  bool NoNodeFilesLeft() const {
    for (const char* f : {"!1.war", "!2.war", "!1.pag", "!2.pag"})
      if (dir.Exists(f)) return false;
    return true;
  }

  std::unique_ptr<Terminal> a;
  std::unique_ptr<Terminal> b;
};

TEST_F(DuelTest, FoughtToTheEndTheLoserKeepsOneHitpointAndTheWinnerGainsExperience) {
  // Bravo's punch does at most 19 (level 10, Strength 12): Alpha lives to strike once.
  Enter([](PlayerRecord& alpha, PlayerRecord& bravo) {
    alpha.HitPoints = 25;
    bravo.Strength = 12;
  });
  StartDuel();
  // Both games start from the same values: the accepting player healed, the challenger as it was.
  const PlayerRecord stored = Players()[1];
  EXPECT_TRUE(b->CallerView().Contains("Opponent HitPoints : 25"));
  EXPECT_TRUE(
      b->CallerView().Contains("Your Hitpoints     : " + std::to_string(stored.MaxHitPoints)));
  EXPECT_TRUE(b->CallerView().Contains("[S] Pile Driver"));
  EXPECT_FALSE(b->CallerView().Contains("[X]"));
  Fighter fa{*a, ""};
  Fighter fb{*b, ""};
  bool alphaSawBravoHealed = false;
  ASSERT_TRUE(Drive(fa, fb, [&] {
    if (fa.InDuelMenu() &&
        a->CallerView().Contains("Opponent HitPoints : " + std::to_string(stored.MaxHitPoints)))
      alphaSawBravoHealed = true;
    return fa.AtMainMenu() && fb.AtMainMenu();
  }));
  // Bravo took no hit, so Alpha's count of its hitpoints is the healed maximum.
  EXPECT_TRUE(alphaSawBravoHealed);
  EXPECT_TRUE(Count(b->RawOutput(), "You jab quickly into your opponent's face, causing ") >= 1);
  EXPECT_NE(a->RawOutput().find("jabs you in the face for "), std::string::npos);
  EXPECT_NE(b->RawOutput().find("Your latest blow sends your opponent to their knees."),
            std::string::npos);
  EXPECT_NE(b->RawOutput().find("You gain "), std::string::npos);
  EXPECT_NE(b->RawOutput().find(" experience points for your victory."), std::string::npos);
  EXPECT_NE(a->RawOutput().find("  Sadly for you, there is no denying it"), std::string::npos);

  const std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(players[0].HitPoints, 1);
  EXPECT_EQ(players[0].Losses, 1);
  EXPECT_EQ(players[0].Busy, 0);
  EXPECT_EQ(players[1].Wins, 1);
  EXPECT_EQ(players[1].Experience, stored.Experience + 100);
  EXPECT_EQ(players[1].HitPoints, stored.MaxHitPoints);
  EXPECT_EQ(players[1].Busy, 0);
  const std::string news = dir.Read("log.dat");
  EXPECT_NE(news.find("11 !Alpha is whooped by Bravo in internode combat."), std::string::npos);
  EXPECT_EQ(news.find("Bravo is whooped"), std::string::npos) << "the winner writes no news";
  EXPECT_TRUE(NoNodeFilesLeft());
  Quit(*a);
  Quit(*b);
}

TEST_F(DuelTest, TheDizzyDoubleStrikeArrivesWholeThenAForfeitCostsALoss) {
  Enter();
  StartDuel();
  Fighter fa{*a, ""};
  Fighter fb{*b, ""};
  const std::string jab = "You jab quickly into your opponent's face, causing ";
  // Bravo is about to land its third hit in a row.
  ASSERT_TRUE(Drive(fa, fb, [&] {
    return Count(b->RawOutput(), jab) == 2 && fb.AtPrompt("Your Command :") && fb.InDuelMenu();
  }));
  // Alpha's game stops taking messages: the hit that makes it dizzy stays in its duel file, and
  // the double strike has to wait for it to be taken.
  ASSERT_EQ(::kill(a->Pid(), SIGSTOP), 0);
  fa.Frozen = true;
  ASSERT_TRUE(Drive(fa, fb, [&] { return Count(b->RawOutput(), jab) == 4; }));
  EXPECT_TRUE(Drive(fa, fb, [&] {
    return b->RawOutput().find("YOUR OPPONENT IS DIZZY!  FINISH HIM!") != std::string::npos;
  }));
  std::this_thread::sleep_for(700ms);
  ASSERT_TRUE(dir.Exists("!1.war"));
  EXPECT_EQ(dir.Read("!1.war").substr(0, 2), "HP");
  ASSERT_EQ(::kill(a->Pid(), SIGCONT), 0);
  fa.Frozen = false;
  fa.Seen = 0;
  ASSERT_TRUE(
      Drive(fa, fb, [&] { return Count(a->RawOutput(), "jabs you in the face for ") == 4; }));
  EXPECT_NE(a->RawOutput().find("OH NO!  YOU ARE DIZZY!  YOUR OPPONENT GETS ANOTHER ATTACK!"),
            std::string::npos);

  // Alpha runs away at its next turn.
  fa.Script = std::string(fa.Next, 'p') + "r";
  ASSERT_TRUE(Drive(fa, fb, [&] { return fa.AtMainMenu() && fb.AtMainMenu(); }));
  EXPECT_NE(a->RawOutput().find("Forfeit this battle? "), std::string::npos);
  EXPECT_NE(a->RawOutput().find("  Ahhhh, man!  You chickened out!"), std::string::npos);
  EXPECT_NE(b->RawOutput().find(" wisely decides to haul butt.  You win by forfeit."),
            std::string::npos);
  const std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(players[0].Losses, 1);
  EXPECT_EQ(players[1].Wins, 1);
  EXPECT_EQ(players[1].Experience, 100) << "R777 pays the opponent's experience div 25";
  EXPECT_NE(
      dir.Read("log.dat").find("11 !Alpha runs like a coward from Bravo in internode combat."),
      std::string::npos);
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, ACancelledChallengeIsNeverSeenAndAnAnswerAfterACancelIsTold) {
  Enter();
  BravoLooksAway();
  AlphaChallenges();
  EXPECT_TRUE(dir.Exists("!2.pag"));
  a->Send("q");
  ASSERT_TRUE(a->WaitFor("You wimp!  OK, your challenge has been canceled at your request."));
  EXPECT_FALSE(dir.Exists("!2.pag"));
  BravoReturns();
  b->PumpFor(300ms);
  EXPECT_FALSE(b->CallerView().Contains("YOU HAVE BEEN CHALLENGED"));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));

  // Seen, then cancelled while Bravo makes up its mind.
  AlphaChallenges();
  BravoSeesTheChallenge();
  a->Send("q");
  ASSERT_TRUE(a->WaitFor("You wimp!"));
  b->Send("y");
  ASSERT_TRUE(b->WaitFor("Woops, they changed their mind.  Total chicken.  Yet a wise chicken!"));
  b->Send(" ");
  a->Send(" ");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  EXPECT_EQ(Players()[0].Busy, 0);
  EXPECT_EQ(Players()[1].Busy, 0);
  EXPECT_EQ(Players()[1].HitPoints, 3) << "no duel, no healing";
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, AnUnreadPageMeansBusyChattingAndADeclineIsReported) {
  Enter();
  dir.Write("!2.pag", "BRAVO\r\nCARL\r\nhello\r\n\r\n\r\n");
  a->Send("i");
  ASSERT_TRUE(a->WaitFor("Enter the name of the online player you wish to challenge:"));
  a->Type("bravo\r");
  ASSERT_TRUE(a->WaitFor("Do you mean Bravo? [Y/N] :"));
  a->Send("y");
  ASSERT_TRUE(
      a->WaitFor("That player is busy chatting at the moment.  Try again in a few minutes."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Sorry, unable to locate a match."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  EXPECT_EQ(Players()[0].Busy, 0);

  b->Send("?");
  ASSERT_TRUE(b->WaitFor("CARL has sent you the following message:"));
  b->Send("d");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  AlphaChallenges();
  BravoSeesTheChallenge();
  b->Send("n");
  ASSERT_TRUE(b->WaitFor("You chicken!  Your reply has been sent.  They are probably laughing."));
  ASSERT_TRUE(
      a->WaitFor("Well, it looks like that wimp chickened out.  Better find someone else."));
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, APageThatComesWhileTheChallengerWaitsIsShownAfterTheAnswer) {
  Enter();
  // Bravo chooses Alpha to page while Alpha is free, and is still typing when the challenge goes
  // out: the page lands in Alpha's page file while Alpha waits for the answer.
  b->Send("t");
  ASSERT_TRUE(b->WaitFor("Page Which User? :"));
  b->Type("al\r");
  ASSERT_TRUE(b->WaitFor("Do you mean Alpha?"));
  b->Send("y");
  ASSERT_TRUE(b->WaitFor("Enter up to three lines of text below to send to other node."));
  AlphaChallenges();
  b->Type("Sent while you wait.\r\rSecond line.\r");
  ASSERT_TRUE(b->WaitFor("Your page has been sent."));
  EXPECT_FALSE(a->CallerView().Contains("There has been a problem."));
  b->Send(" ");
  BravoSeesTheChallenge();
  b->Send("n");
  ASSERT_TRUE(
      a->WaitFor("Well, it looks like that wimp chickened out.  Better find someone else."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("INCOMING PAGE!"));
  ASSERT_TRUE(a->WaitFor("BRAVO has sent you the following message:"));
  EXPECT_TRUE(a->WaitFor("Sent while you wait."));
  EXPECT_TRUE(a->WaitFor("Second line."));
  a->Send("d");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  EXPECT_EQ(Players()[0].Busy, 0);
  b->Send(" ");
  ASSERT_TRUE(b->WaitFor("Your Command :"));
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, AOneBlowWinStruckBeforeTheChallengerArrivesIsFoughtOnBothNodes) {
  Enter([](PlayerRecord& alpha, PlayerRecord&) { alpha.HitPoints = 1; });
  AlphaChallenges();
  BravoSeesTheChallenge();
  b->Send("y");
  ASSERT_TRUE(
      b->WaitFor("Your acceptance has been sent.  Hit <ENTER> to beam to the combat arena."));
  // Alpha lingers at the acceptance while Bravo strikes first, wins and leaves the arena.
  ASSERT_TRUE(a->WaitFor("  Bravo has accepted your challenge.  Hit <ENTER> to proceed."));
  b->Send("\r");
  ASSERT_TRUE(b->WaitFor("You will get the first attack."));
  b->Send(" ");
  ASSERT_TRUE(b->WaitFor("Please select from the following offensive selections."));
  Fighter fb{*b, "p"};
  Fighter idle{*a, ""};
  idle.Frozen = true;
  ASSERT_TRUE(Drive(idle, fb, [&] { return fb.AtMainMenu(); }));
  EXPECT_NE(b->RawOutput().find("Your latest blow sends your opponent to their knees."),
            std::string::npos);
  const PlayerRecord bravo = Players()[1];
  EXPECT_EQ(bravo.Wins, 1);
  EXPECT_EQ(bravo.Busy, 0);

  a->Send("\r");
  ASSERT_TRUE(a->WaitFor("Bravo will get the first attack."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("  Sadly for you, there is no denying it"));
  EXPECT_NE(a->RawOutput().find("jabs you in the face for "), std::string::npos);
  EXPECT_EQ(a->RawOutput().find("What a coward."), std::string::npos);
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  const PlayerRecord alpha = Players()[0];
  EXPECT_EQ(alpha.Losses, 1);
  EXPECT_EQ(alpha.HitPoints, 1);
  EXPECT_EQ(alpha.Busy, 0);
  EXPECT_NE(dir.Read("log.dat").find("11 !Alpha is whooped by Bravo in internode combat."),
            std::string::npos);
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, AnOpponentThatHangsUpMidDuelIsAForfeitWinWithoutExperience) {
  Enter();
  StartDuel();
  b->HangUp();
  ASSERT_TRUE(b->WaitExit());
  // Alpha is waiting for Bravo's strike and hears of it within a few seconds.
  ASSERT_TRUE(a->WaitFor("Bravo wisely decides to haul butt.  You win by forfeit.", 8s));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  const std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(players[0].Wins, 1);
  EXPECT_EQ(players[0].Experience, 2500) << "nothing is paid for a forfeit of a gone opponent";
  EXPECT_EQ(players[0].Busy, 0);
  EXPECT_EQ(players[1].Online, 0);
  EXPECT_EQ(players[1].Busy, 0);
  EXPECT_EQ(players[1].Losses, 0);
  EXPECT_TRUE(NoNodeFilesLeft());

  // Nothing left behind refuses the next challenge.
  b = Caller("Bob Kay", 2);
  PassTitle(*b);
  ToMainMenu(*b);
  AlphaChallenges();
  BravoSeesTheChallenge();
}

// The messages stand in for Bravo's game (female, Human, carrying a Laser Whip); Alpha's own
// strikes, all misses, are taken out of Bravo's duel file as Bravo's game would.
TEST_F(DuelTest, EachAttackOfTheOpponentIsToldInItsOwnWordsAndColours) {
  Enter([](PlayerRecord&, PlayerRecord& bravo) { bravo.Weapon.WeaponName.Set("Laser Whip"); });
  StartDuel();
  const struct {
    const char* Name;
    const char* Message;
    int Damage;
    const char* Says;
  } cases[] = {
      {"punch", "HP3", 3, "Before you can react, Bravo jabs you in the face for 3 damage."},
      {"kick", "HK2", 2, "With deadly force, Bravo lands a solid kick causing 2 damage."},
      {"weapon, the third hit", "HW5", 5,
       "Attacking with her Laser Whip, Bravo strikes for 5 damage."},
      {"special, the double strike", "HS4", 4,
       "Bravo unleashes her special attack, which causes 4 damage."},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.Name);
    PutMessage("!1.war", c.Message);
    ASSERT_TRUE(a->WaitFor(c.Says));
    ASSERT_TRUE(a->WaitFor("[PAUSE]"));
    for (int r = 1; r <= a->CallerView().Rows(); ++r) {
      const std::string row = a->Row(r);
      if (row.find(c.Says) == std::string::npos) continue;
      EXPECT_EQ(a->At(r, static_cast<int>(row.find("Bravo")) + 1).Fg, 10);
      EXPECT_EQ(a->At(r, static_cast<int>(row.find(" damage.")) + 0).Fg, 15);
      EXPECT_EQ(a->At(r, static_cast<int>(row.find(" damage.")) + 2).Fg, 14);
    }
    if (i == 2) {
      EXPECT_TRUE(
          a->CallerView().Contains("OH NO!  YOU ARE DIZZY!  YOUR OPPONENT GETS ANOTHER ATTACK!"));
      a->Send(" ");
      ASSERT_TRUE(a->WaitFor("Waiting for the other player to attack."));
      continue;
    }
    if (i == 3) {
      EXPECT_TRUE(a->CallerView().Contains("PILE DRIVER!"));
    }
    a->Send(" ");
    ASSERT_TRUE(a->WaitFor("Please select from the following offensive selections."));
    if (i == 3) {
      EXPECT_TRUE(a->WaitFor("Your Hitpoints     : 19986"));
      break;
    }
    a->Send("p");
    ASSERT_TRUE(a->WaitFor("You jab skillfully, but your opponent is swift and dodges."));
    ASSERT_TRUE(a->WaitFor("[PAUSE]"));
    ASSERT_EQ(dir.Read("!2.war"), "M000");
    std::filesystem::remove(dir.path() / "!2.war");
    a->Send(" ");
    ASSERT_TRUE(a->WaitFor("Waiting for the other player to attack."));
  }
}

TEST_F(DuelTest, AnOpponentKilledMidDuelIsNoticedWithinSeconds) {
  Enter();
  StartDuel();
  // Its exit routine never runs: Busy and Online stay set in its record.
  ASSERT_EQ(::kill(b->Pid(), SIGKILL), 0);
  ASSERT_TRUE(b->WaitExit());
  ASSERT_TRUE(a->WaitFor("Bravo wisely decides to haul butt.  You win by forfeit.", 8s));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Command :"));
  EXPECT_EQ(Players()[0].Wins, 1);
  EXPECT_EQ(Players()[0].Busy, 0);
  EXPECT_FALSE(dir.Exists("!1.war"));
}

// A message of a kind the duel does not know is passed over; a hit whose attack letter is none of
// P, K, W, S costs its damage without a word.
TEST_F(DuelTest, UnknownKindsAreIgnoredAndUnknownAttacksHitSilently) {
  Enter();
  StartDuel();
  const std::size_t mark = a->RawOutput().size();
  PutMessage("!1.war", "Z5");
  for (int i = 0; i < 40 && dir.Exists("!1.war"); ++i) a->PumpFor(50ms);
  EXPECT_FALSE(dir.Exists("!1.war")) << "taken and passed over";
  a->PumpFor(300ms);
  EXPECT_TRUE(a->CallerView().Contains("Waiting for the other player to attack."));
  EXPECT_FALSE(a->CallerView().Contains("[PAUSE]"));
  PutMessage("!1.war", "HQ3");
  ASSERT_TRUE(a->WaitFor("[PAUSE]"));
  EXPECT_EQ(a->RawOutput().find(" damage.", mark), std::string::npos);
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Your Hitpoints     : 19997"));
  EXPECT_FALSE(a->CallerView().Contains("An error # 47"));
}

TEST_F(DuelTest, AChallengerThatHangsUpTakesItsChallengeBack) {
  Enter();
  BravoLooksAway();
  AlphaChallenges();
  ASSERT_TRUE(dir.Exists("!2.pag"));
  a->HangUp();
  ASSERT_TRUE(a->WaitExit());
  EXPECT_FALSE(dir.Exists("!2.pag"));
  EXPECT_EQ(Players()[0].Busy, 0);
  EXPECT_EQ(Players()[0].Online, 0);
  BravoReturns();
  b->PumpFor(300ms);
  EXPECT_FALSE(b->CallerView().Contains("YOU HAVE BEEN CHALLENGED"));
}

TEST_F(DuelTest, AKilledOpponentIsNoticedByTheChallengerAndTheChallengeEnds) {
  Enter();
  AlphaChallenges();
  ::kill(b->Pid(), SIGKILL);
  ASSERT_TRUE(b->WaitExit());
  ASSERT_TRUE(
      a->WaitFor("There has been a problem.  This challenge is canceled.  Try again later.", 8s));
  EXPECT_FALSE(dir.Exists("!2.pag"));
  EXPECT_EQ(Players()[0].Busy, 0);
}

TEST_F(DuelTest, AGarbageDuelFileIsErrorFortySevenOnBothSides) {
  Enter();
  StartDuel();
  PutMessage("!1.war", "HPxyz");
  ASSERT_TRUE(a->WaitFor("An error # 47 has occured.  Please inform your Sysop.", 8s));
  Fighter fa{*a, ""};
  Fighter fb{*b, ""};
  // Bravo strikes into the finished duel, then hears of the error when it waits.
  ASSERT_TRUE(Drive(fa, fb, [&] {
    return b->RawOutput().find("An error # 47 has occured.") != std::string::npos;
  }));
  ASSERT_TRUE(Drive(fa, fb, [&] { return fa.AtMainMenu() && fb.AtMainMenu(); }));
  EXPECT_EQ(b->RawOutput().find("You win by forfeit."), std::string::npos);
  for (const PlayerRecord& p : Players()) {
    EXPECT_EQ(p.Busy, 0);
    EXPECT_EQ(p.Wins, 0) << "an unreadable message decides nothing";
    EXPECT_EQ(p.Losses, 0);
  }
  Quit(*a);
  Quit(*b);
  EXPECT_TRUE(NoNodeFilesLeft());
}

TEST_F(DuelTest, WaitingForAnAnswerOrAStrikeUsesAlmostNoProcessor) {
  Enter();
  AlphaChallenges();
  const long answerBefore = CpuTicks(a->Pid());
  std::this_thread::sleep_for(3s);
  const long answerTicks = CpuTicks(a->Pid()) - answerBefore;
  BravoSeesTheChallenge();
  b->Send("y");
  ASSERT_TRUE(a->WaitFor("has accepted your challenge."));
  a->Send("\r");
  b->Send("\r");
  ASSERT_TRUE(a->WaitFor("Bravo will get the first attack."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("Waiting for the other player to attack."));
  const long strikeBefore = CpuTicks(a->Pid());
  std::this_thread::sleep_for(3s);
  const long strikeTicks = CpuTicks(a->Pid()) - strikeBefore;
  // 3 s at 100 ticks a second is 300 ticks for a busy wait; loosely, well under a tenth of that.
  EXPECT_LT(answerTicks, 30);
  EXPECT_LT(strikeTicks, 30);
  // Q and S are still answered at once.
  a->Send("s");
  ASSERT_TRUE(a->WaitFor("  Ahhhh, man!  You chickened out!", 2s));
}

}  // namespace
}  // namespace gametest
