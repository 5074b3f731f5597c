// Whole fights as the caller plays them: keys in, texts out, the record afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "door/ansi.h"
#include "game/core/combat.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;

// What the caller saw with "{n}" wherever the text colour changes to n; line ends carry none.
std::string ColouredText(std::string_view raw) {
  door::AnsiTracker screen;
  screen.SetColour({});
  std::string out;
  int shown = -1;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\x1b' && i + 1 < raw.size() && raw[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < raw.size() && !(raw[end] >= '@' && raw[end] <= '~')) ++end;
      screen.Feed(raw.substr(i, end + 1 - i));
      i = end;
      continue;
    }
    if (static_cast<unsigned char>(raw[i]) >= ' ' && screen.Current().Fore != shown) {
      shown = screen.Current().Fore;
      out += "{" + std::to_string(shown) + "}";
    }
    if (raw[i] != '\r') out.push_back(raw[i]);
  }
  return out;
}

MonsterRecord Thug(int hitPoints = 100) {
  MonsterRecord m = testing::TestMonster();
  m.HitPoints = static_cast<std::int16_t>(hitPoints);
  return m;
}

TEST(Fight, AWonStreetFightPaysCreditsExperienceAndAWin) {
  GameWorld w;
  // Punch hits for 2, the thug's jab misses; the second punch kills, so no answer.
  w.Rolls({19, 1, 0, 0, 19, 1});
  MonsterRecord thug = Thug(3);
  FightEnd end{};
  EXPECT_TRUE(w.Play("P P  ", [&](Session& s) { end = RunCombat(s, thug); }));
  EXPECT_EQ(end, FightEnd::OpponentDead);
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_NE(text.find("Opponent : Dock Thug\n\n[P] Punch Opponent\n[K] Kick Opponent\n"
                      "[U] Use Weapon\n[S] Pile Driver\n[R] Run Away\n[X] Expert Toggle\n\n"
                      "Opponent HitPoints : 3\nYour Hitpoints     : 50\n\nYour Command : P\n\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("You jab quickly into your opponent's face, causing 2 damage.\n\n"
                      "Your opponent jabs at you viciously, but misses.\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_NE(text.find("  Your opponent lies at your feet, blood pouring from his multiple flesh"),
            std::string::npos);
  EXPECT_NE(text.find("You won 42 credits.\nYou gain 40 experience points.\n"), std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 142);
  EXPECT_EQ(static_cast<int>(w.Player().Experience), 40);
  EXPECT_EQ(static_cast<int>(w.Player().Wins), 1);
  EXPECT_EQ(static_cast<int>(w.Player().Losses), 0);
}

TEST(Fight, ALostStreetFightLeavesOneHitpointAndTheCredits) {
  GameWorld w;
  w.Player().HitPoints = 3;
  // The kick misses; the thug's jab hits for 4.
  w.Rolls({0, 0, 19, 3});
  MonsterRecord thug = Thug();
  FightEnd end{};
  EXPECT_TRUE(w.Play("K  ", [&](Session& s) { end = RunCombat(s, thug); }));
  EXPECT_EQ(end, FightEnd::PlayerDead);
  const std::string text = w.Text();
  EXPECT_NE(text.find("Your kick misses badly, and you almost lose your balance.\n\n"
                      "Your opponnet's quick jab smacks you squarely for 4 damage.\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("  You lie bleeding on the floor.  Your opponent hangs over you for a few"),
            std::string::npos);
  EXPECT_NE(text.find("yourself up and limp back to town... your head hung low."),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().HitPoints), 1);
  EXPECT_EQ(static_cast<int>(w.Player().Losses), 1);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100);
  EXPECT_EQ(static_cast<int>(w.Player().Wins), 0);
}

TEST(Fight, StreetExperienceStopsAtThePlanetCap) {
  struct Case {
    int Experience;
    bool PlayerMode, InStarship;
    int ExperienceAfter;
    bool Gain, Oddly;
  } cases[] = {
      {999, false, false, 1039, true, false},
      {1000, false, false, 1000, false, true},
      {1000, true, false, 1040, true, false},
      {1000, false, true, 1000, false, false},
  };
  for (const Case& c : cases) {
    GameWorld w;
    w.Player().Experience = c.Experience;
    w.Player().InStarship = c.InStarship;
    w.Rolls({19, 1});
    MonsterRecord thug = Thug(1);
    EXPECT_TRUE(w.Play("P  ", [&](Session& s) {
      if (c.PlayerMode) {
        EXPECT_EQ(RunPlayerCombat(s, thug), CombatOutcome::Won);
      } else {
        RunCombat(s, thug);
      }
    }));
    const std::string text = w.Text();
    EXPECT_EQ(static_cast<int>(w.Player().Experience), c.ExperienceAfter) << c.Experience;
    EXPECT_EQ(text.find("You gain 40 experience points.") != std::string::npos, c.Gain);
    EXPECT_EQ(
        text.find("  Oddly enough, you do not feel any wiser in the ways of battle.  It would\n"
                  "appear you have learned all you can from this planet.  It may be time to\n"
                  "request advancement and push on to the next planet.  You feel you are "
                  "ready.") != std::string::npos,
        c.Oddly);
    EXPECT_EQ(text.find("You won 42 credits.") != std::string::npos, true);
    EXPECT_EQ(static_cast<int>(w.Player().Credits), 142);
  }
}

TEST(Fight, AResultAtTheTopOfItsFieldStaysThereInsteadOfWrapping) {
  constexpr std::int32_t kMost = INT32_MAX;
  struct Case {
    const char* Name;
    bool Win;
    std::int32_t Credits, Experience;
    std::int16_t Count;  // wins for a win, losses for a loss
  } cases[] = {
      {"won at the top", true, kMost - 10, kMost - 5, INT16_MAX},
      {"won just below", true, kMost - 42, kMost - 40, INT16_MAX - 1},
      {"lost at the top", false, kMost, kMost, INT16_MAX},
  };
  for (const Case& c : cases) {
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.Credits = c.Credits;
    p.Experience = c.Experience;
    p.HitPoints = 3;
    (c.Win ? p.Wins : p.Losses) = c.Count;
    // A win: the punch kills the 1-hitpoint thug. A loss: the kick misses, the jab does 4.
    w.Rolls(c.Win ? std::vector<int>{19, 1} : std::vector<int>{0, 0, 19, 3});
    MonsterRecord thug = Thug(1);
    CombatOutcome outcome{};
    EXPECT_TRUE(w.Play(c.Win ? "P  " : "K  ", [&](Session& s) {
      outcome = RunPlayerCombat(s, thug);
    })) << c.Name;
    EXPECT_EQ(outcome, c.Win ? CombatOutcome::Won : CombatOutcome::Lost) << c.Name;
    EXPECT_EQ(static_cast<std::int32_t>(p.Credits), kMost) << c.Name;
    EXPECT_EQ(static_cast<std::int32_t>(p.Experience), c.Win ? kMost : c.Experience) << c.Name;
    EXPECT_EQ(static_cast<int>(c.Win ? p.Wins : p.Losses), INT16_MAX) << c.Name;
  }
}

TEST(Fight, AKlingonNeverRunsAndIsNotStruckForTrying) {
  GameWorld w;
  w.Player().Race = 'K';
  w.Rolls({});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("R ", [&](Session& s) { RunCombat(s, thug); }));
  const std::string text = w.Text();
  EXPECT_NE(text.find("  A Klingon Warrior would never run from a battle.  Even the mere\n"
                      "suggestion of running like a coward makes you sick to your stomach.\n\n"
                      "[PAUSE]"),
            std::string::npos);
  EXPECT_EQ(text.find("opponent"), std::string::npos);  // no strike either way
  EXPECT_EQ(text.find("You have run away"), std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().HitPoints), 50);
}

TEST(Fight, RunningAwayByDexterityChangesNothing) {
  GameWorld w;
  w.Rolls({14});  // 15 against Dexterity 15
  MonsterRecord thug = Thug();
  FightEnd end{};
  EXPECT_TRUE(w.Play("R ", [&](Session& s) { end = RunCombat(s, thug); }));
  EXPECT_EQ(end, FightEnd::RanAway);
  EXPECT_NE(
      w.Text().find("  You have run away from a battle.  You feel the shame start to swell\n"
                    "inside of you.  Some warrior you are, you think.  At this rate you will\n"
                    "never find the Skarnoth and defeat them!\n\n[PAUSE]"),
      std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100);
  EXPECT_EQ(static_cast<int>(w.Player().Wins) + w.Player().Losses, 0);
}

TEST(Fight, AFailedEscapeDrawsTheOpponentsAnswer) {
  GameWorld w;
  w.Rolls({15, 2, 0});  // 16 against Dexterity 15; the pipe misses
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("R ", [&](Session& s) { RunCombat(s, thug); }));
  EXPECT_TRUE(w.RolledAll());
  EXPECT_NE(w.Text().find("You are unable to find a way to escape.\n"
                          "Attacking with a iron pipe, your opponent misses the mark.\n\n[PAUSE]"),
            std::string::npos);
}

TEST(Fight, UnarmedOrSpentAttacksAreRefusedWithoutAStrike) {
  GameWorld w;
  // The special misses and so does the answer; then U and a second S cost nothing.
  w.Rolls({0, 0, 0});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("S U X S ", [&](Session& s) { RunCombat(s, thug); }));
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_NE(text.find("PILE DRIVER!\n\n"
                      "Your special move looks impressive.  Your opponent dodges, however.\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("You no not have a weapon yet.  Buy one from Weapons World.\n\n[PAUSE]\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("You have already used your special move this match.\n\n[PAUSE]"),
            std::string::npos);
  // The S line is gone once the move is spent, from the menu and from the expert prompt.
  EXPECT_EQ(Count(text, "[S] Pile Driver"), 1);
  EXPECT_EQ(Count(text, "[P] Punch Opponent"), 3);
  EXPECT_NE(text.find("(50/100) [P, K, U, R, X, ?] : S"), std::string::npos);
  EXPECT_EQ(w.Player().ExpertMode, 1);
}

TEST(Fight, ExpertModeSkipsThePausesAndQuestionMarkShowsTheMenuOnce) {
  GameWorld w;
  w.Player().ExpertMode = 1;
  w.Rolls({19, 1, 0, 0, 19, 1, 0, 0});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("P?P", [&](Session& s) { RunCombat(s, thug); }));
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_NE(text.find("(50/100) [P, K, U, S, R, X, ?] : P\n\n"
                      "You jab quickly into your opponent's face, causing 2 damage.\n\n"
                      "Your opponent jabs at you viciously, but misses.\n\n"
                      "(50/98) [P, K, U, S, R, X, ?] : ?\n\nCombat\n------\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(Count(text, "[PAUSE]"), 0);
  // After the full menu the next prompt is the short one again.
  EXPECT_NE(text.find("Your Command : P\n\n"
                      "You jab quickly into your opponent's face, causing 2 damage.\n\n"
                      "Your opponent jabs at you viciously, but misses.\n\n"
                      "(50/96) [P, K, U, S, R, X, ?] : "),
            std::string::npos)
      << text;
  EXPECT_EQ(Count(text, "Your Command : "), 1);
}

TEST(Fight, MenuPromptAndStrikesInTheirColours) {
  GameWorld w;
  w.Rolls({19, 1, 0, 0});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("P X", [&](Session& s) { RunCombat(s, thug); }));
  const std::string text = ColouredText(w.Raw());
  for (const char* shown : {
           "{15}Combat\n{14}------\n\nOpponent {15}: {11}Dock Thug\n\n",
           "{14}[{15}P{14}] {11}Punch Opponent\n{14}[{15}K{14}] {11}Kick Opponent\n",
           "{14}[{15}S{14}] {11}Pile Driver\n",
           "{14}Opponent HitPoints {15}: {11}100\n{14}Your Hitpoints     {15}: {11}50\n\n"
           "{15}Your Command : {11}P\n\n",
           "{10}You jab quickly into your opponent's face, causing {15}2{10} damage.\n\n"
           "{14}Your opponent jabs at you viciously, but misses.\n\n{15}[PAUSE]",
           "{15}({10}50{15}/{12}98{15}) {14}[{11}P, K, U, S, R, X, ?{14}] {15}: ",
       }) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
  }
}

TEST(Fight, ThreeHitsInARowMakeTheOpponentDizzyAndSilent) {
  GameWorld w;
  w.Rolls({19, 0, 0, 0, 19, 0, 0, 0, 19, 0, 0, 0, 0, 0});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("P P P P ", [&](Session& s) { RunCombat(s, thug); }));
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_EQ(Count(text, "HE IS DIZZY!  FINISH HIM!"), 1);
  // Answers after the first, second and fourth hits; none while it is dizzy.
  EXPECT_EQ(Count(text, "Your opponent jabs at you viciously, but misses."), 3);
  EXPECT_NE(text.find("causing 1 damage.\n\nHE IS DIZZY!  FINISH HIM!\n\n[PAUSE]"),
            std::string::npos);
}

TEST(Fight, ADizzyPlayerCannotStrikeAndTakesTheSpecialMove) {
  GameWorld w;
  // Three rounds: the punch misses, the jab hits for 1. Then the dizzy round.
  w.Rolls({0, 0, 19, 0, 0, 0, 19, 0, 0, 0, 19, 0, 3, 0, 4});
  MonsterRecord thug = Thug();
  EXPECT_FALSE(w.Play("P P P P ", [&](Session& s) { RunCombat(s, thug); }));
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_NE(text.find("smacks you squarely for 1 damage.\n\nOH NO!  YOU ARE SUDDENLY DIZZY!\n\n"),
            std::string::npos);
  EXPECT_NE(text.find("YOU ARE TOO DIZZY TO FIGHT!\n\nGUT PUNCH!\n\n"
                      "You are nailed by your opponent's special move, for 5 damage.\n\n"),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().HitPoints), 42);
}

TEST(Fight, TheHiddenSequenceLeavesTheOpponentAtZero) {
  GameWorld w;
  w.S().Hidden.Combat[0] = 'Z';
  w.S().Hidden.Combat[1] = 'J';
  w.S().Hidden.Combat[2] = 'V';
  w.Rolls({19, 0});
  MonsterRecord thug = Thug();
  // Other ignored keys between the letters do not matter; out of order they do.
  EXPECT_TRUE(w.Play("ZbJqV?P  ", [&](Session& s) { RunCombat(s, thug); }));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Your Command : ?\n\nCombat\n------\n\nOpponent : Dock Thug\n"),
            std::string::npos);
  EXPECT_NE(text.find("Opponent HitPoints : 0\n"), std::string::npos);
  EXPECT_NE(text.find("You won 42 credits."), std::string::npos);
  EXPECT_EQ(Count(text, "Z"), 0);  // never echoed

  GameWorld wrongOrder;
  wrongOrder.S().Hidden.Combat[0] = 'Z';
  wrongOrder.S().Hidden.Combat[1] = 'J';
  wrongOrder.S().Hidden.Combat[2] = 'V';
  MonsterRecord other = Thug();
  EXPECT_FALSE(wrongOrder.Play("ZZJV?", [&](Session& s) { RunCombat(s, other); }));
  EXPECT_EQ(static_cast<int>(other.HitPoints), 100);
}

TEST(Fight, TheFinalFightCannotBeLostOrFledAndEndsInBlackRage) {
  GameWorld w;
  MonsterRecord knull = Thug(5000);
  knull.Name.Set("Lord Knull");
  knull.Level = 21;
  knull.ArmorClass = -19;
  knull.PunchMax = 100;
  knull.Credits = 500000;
  knull.ExperienceAward = 50000;
  w.Player().HitPoints = 10;
  // The punch misses; Knull's jab would do 100 and does 9.
  w.Rolls({0, 0, 19, 99});
  CombatOutcome outcome{};
  EXPECT_TRUE(w.Play("R P P  ", [&](Session& s) { outcome = RunPlayerCombat(s, knull, true); }));
  EXPECT_EQ(outcome, CombatOutcome::Won);
  EXPECT_TRUE(w.RolledAll());
  const std::string text = w.Text();
  EXPECT_NE(text.find("  You think about running like a coward, but then decide that you have\n"
                      "spent your entire life looking for Lord Knull and you are not about to\n"
                      "let him get away now!\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_NE(text.find("for 9 damage."), std::string::npos);
  EXPECT_NE(text.find("BLACK RAGE!!\n\n  You feel the anger swell up inside of you as you look "
                      "at Lord Knull smirk\n"),
            std::string::npos);
  EXPECT_NE(text.find("attack.  You are a true hero!\n\n[PAUSE]\n\n"
                      "You won 500000 credits.\nYou gain 50000 experience points.\n"),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().HitPoints), 1);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 500100);
  EXPECT_EQ(static_cast<int>(w.Player().Experience), 50000);
  EXPECT_EQ(static_cast<int>(w.Player().Wins), 1);
}

TEST(Fight, TheFinalFightWonByStrengthEndsWithoutText) {
  GameWorld w;
  MonsterRecord knull = Thug(1);
  knull.Credits = 500000;
  w.Rolls({14, 0});
  CombatOutcome outcome{};
  EXPECT_TRUE(w.Play("P ", [&](Session& s) { outcome = RunPlayerCombat(s, knull, true); }));
  EXPECT_EQ(outcome, CombatOutcome::Won);
  EXPECT_EQ(w.Text().find("You won"), std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100);
}

// The outcome is settled once, the moment the fight is decided: after the deciding blow (or the
// escape) is shown and the result is the player's, before the first pause that follows. The
// settlement marks the output where it ran.
TEST(Fight, TheOutcomeIsSettledOnceBeforeThePauseThatFollowsTheDecidingBlow) {
  struct Case {
    const char* Name;
    std::vector<int> Rolls;
    const char* Keys;
    int OpponentHitPoints;
    bool FinalFight;
    FightEnd End;
    const char* Decisive;  // what stands between the last pause before and the settlement
    const char* Next;      // what follows the settlement, up to its pause
    int Credits, Wins, Losses, HitPoints;  // the player's when settled
  };
  const Case cases[] = {
      {"won",
       {19, 1, 0, 0, 19, 1},
       "P P  ",
       3,
       false,
       FightEnd::OpponentDead,
       "You jab quickly into your opponent's face, causing 2 damage.",
       "",
       142,
       1,
       0,
       50},
      {"lost",
       {0, 0, 19, 3},
       "K  ",
       100,
       false,
       FightEnd::PlayerDead,
       "Your opponnet's quick jab smacks you squarely for 4 damage.",
       "",
       100,
       0,
       1,
       1},
      {"ran",
       {14},
       "R ",
       100,
       false,
       FightEnd::RanAway,
       "Your Command : R",
       "  You have run away from a battle.",
       100,
       0,
       0,
       50},
      {"black rage",
       {0, 0, 19, 99},
       "R P P  ",
       5000,
       true,
       FightEnd::OpponentDead,
       "Your Command : P",
       "BLACK RAGE!!",
       500100,
       1,
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    w.Player().HitPoints = c.FinalFight ? 10 : (c.End == FightEnd::PlayerDead ? 3 : 50);
    w.Rolls(c.Rolls);
    MonsterRecord opponent = Thug(c.OpponentHitPoints);
    if (c.FinalFight) {
      opponent.ArmorClass = -19;
      opponent.PunchMax = 100;
      opponent.Credits = 500000;
    }
    int settled = 0;
    FightEnd seen{};
    PlayerRecord then{};
    const FightSettlement settle = [&](FightEnd end) {
      ++settled;
      seen = end;
      then = w.Player();
      w.S().Line.Write("<settled>");
    };
    EXPECT_TRUE(w.Play(c.Keys, [&](Session& s) {
      (void)RunCombat(s, opponent, {.PlayerMode = c.FinalFight, .FinalFight = c.FinalFight},
                      settle);
    }));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(seen, c.End);
    EXPECT_EQ(static_cast<int>(then.Credits), c.Credits);
    EXPECT_EQ(static_cast<int>(then.Wins), c.Wins);
    EXPECT_EQ(static_cast<int>(then.Losses), c.Losses);
    EXPECT_EQ(static_cast<int>(then.HitPoints), c.HitPoints);
    const std::string text = w.Text();
    const std::size_t at = text.find("<settled>");
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t pauseBefore = text.rfind("[PAUSE]", at);
    const std::size_t from = pauseBefore == std::string::npos ? 0 : pauseBefore;
    EXPECT_NE(text.substr(from, at - from).find(c.Decisive), std::string::npos) << text;
    const std::size_t pauseAfter = text.find("[PAUSE]", at);
    ASSERT_NE(pauseAfter, std::string::npos) << text;
    EXPECT_NE(text.substr(at, pauseAfter - at).find(c.Next), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace skarn
