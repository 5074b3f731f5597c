// The bar's attack room: who can be attacked, the three endings and what they leave in both
// records, the news and the message base.
#include "game/city/attacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/newslog.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;
using testing::TestPlayer;

PlayerRecord Defender(const std::string& alias) {
  PlayerRecord p = TestPlayer({.First = "Def", .Last = alias, .Alias = alias, .Sex = 'M'});
  p.Credits = 300;
  return p;
}

// The caller (record 1, as stored) and the others after it.
void Store(GameWorld& w, const std::vector<PlayerRecord>& others) {
  std::vector<PlayerRecord> all{w.Player()};
  all.insert(all.end(), others.begin(), others.end());
  testing::StorePlayers(w.Files(), all);
  w.S().CurrentRecordNumber = 1;
  w.S().CurrentPlanet.Number = 1;
  w.S().Today = w.S().Clk.Now();
}

PlayerRecord StoredAs(GameWorld& w, const std::string& alias) {
  for (const PlayerRecord& p : ScanPlayers(w.Files()))
    if (p.Alias.View() == alias) return p;
  ADD_FAILURE() << "no " << alias;
  return {};
}

// The message files there are, each as its lines.
std::vector<std::vector<std::string>> Messages(GameWorld& w) {
  std::vector<std::vector<std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator(w.Root())) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && (name.ends_with(".msg") || name.ends_with(".Msg")))
      out.push_back(SplitLines(*w.Files().ReadFile(name)));
  }
  return out;
}

TEST(AttackRoom, WhoCanBeAttacked) {
  struct Case {
    const char* Name;
    void (*Change)(PlayerRecord&);
    bool Attackable;
  } cases[] = {
      {"away on this planet", [](PlayerRecord&) {}, true},
      {"the caller's own alias", [](PlayerRecord& p) { p.Alias.Set("Annie"); }, false},
      {"in the lodge", [](PlayerRecord& p) { p.InLodge = 1; }, false},
      {"aboard a ship", [](PlayerRecord& p) { p.InStarship = 1; }, false},
      {"beaten today", [](PlayerRecord& p) { p.KnockedOut = 1; }, false},
      {"in the game", [](PlayerRecord& p) { p.Online = 1, p.PageCode = 7; }, false},
      {"left online by a game that is gone", [](PlayerRecord& p) { p.Online = 1, p.PageCode = 8; },
       true},
      {"on another planet", [](PlayerRecord& p) { p.Planet = 2; }, false},
  };
  for (const Case& c : cases) {
    GameWorld w;
    w.S().CurrentPlanet.Number = 1;
    std::optional<Presence> running = w.Files().ClaimPresence(7, 2);
    PlayerRecord p = Defender("Bob");
    c.Change(p);
    EXPECT_EQ(Attackable(w.S(), p), c.Attackable) << c.Name;
  }
}

TEST(AttackRoom, WithoutPlayerFightsNothingIsAsked) {
  GameWorld w;
  Store(w, {Defender("Bob")});
  w.Player().PlayerFightsLeft = 0;
  EXPECT_TRUE(w.Play(" ", AttackPlayer));
  EXPECT_NE(w.Text().find("\n  You are out of player fights for today.  Try again tomorrow.\n\n"
                          "[PAUSE]"),
            std::string::npos)
      << w.Text();
  EXPECT_EQ(w.Text().find("Enter the name"), std::string::npos);
}

TEST(AttackRoom, APartOfANameOffersEveryMatchInTurnAndNobodyChosenCostsNoFight) {
  GameWorld w;
  PlayerRecord lodged = Defender("Bobby");
  lodged.InLodge = 1;
  Store(w, {Defender("Bob"), Defender("Zed"), lodged, Defender("Rambo"), Defender("bonnie")});
  w.Player().PlayerFightsLeft = 3;
  EXPECT_TRUE(w.Play("bo\rNNN ", AttackPlayer));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Enter the name or partial name of the player to attack : "),
            std::string::npos);
  const std::size_t bob = text.find("Do you mean BOB? [Y/N] : N\n");
  const std::size_t rambo = text.find("Do you mean RAMBO? [Y/N] : N\n");
  const std::size_t bonnie = text.find("Do you mean BONNIE? [Y/N] : N\n");
  ASSERT_NE(bob, std::string::npos) << text;
  ASSERT_NE(rambo, std::string::npos) << text;
  ASSERT_NE(bonnie, std::string::npos) << text;
  EXPECT_LT(bob, rambo);
  EXPECT_LT(rambo, bonnie);
  EXPECT_EQ(text.find("BOBBY"), std::string::npos) << "in the lodge";
  EXPECT_NE(text.find("\nUnable to find a match for that name.\n\n[PAUSE]"), std::string::npos);
  EXPECT_EQ(w.Player().PlayerFightsLeft, 3);
}

TEST(AttackRoom, TheListShowsTwentyAPageUnderItsHeader) {
  GameWorld w;
  std::vector<PlayerRecord> others;
  for (int i = 1; i <= 25; ++i) others.push_back(Defender("Foe" + std::to_string(i)));
  others[0].Wins = 12;
  others[0].Losses = 3;
  others[0].Race = 'C';
  others[0].Level = 7;
  Store(w, others);
  EXPECT_TRUE(w.Play("  ", ListAttackablePlayers));
  const std::string header =
      "Player Name            Race          Level     Wins     Loses    Sex\n" +
      std::string(68, '-') + "\n";
  EXPECT_EQ(Count(w.Text(), header), 2);
  // Each page as the caller's screen shows it.
  const std::string& raw = w.Raw();
  const std::size_t second = raw.rfind("\x1b[2J");
  const testing::MiniScreen first(raw.substr(0, second));
  EXPECT_EQ(first.At(1, 3, 70),
            "Foe1                   Cardassian    7         12       3        M    ");
  EXPECT_EQ(first.At(1, 22, 70),
            "Foe20                  Human         1         0        0        M    ");
  EXPECT_EQ(first.At(1, 24, 7), "[PAUSE]");
  const testing::MiniScreen last(raw.substr(second));
  EXPECT_EQ(last.At(1, 1, 11), "Player Name");
  EXPECT_EQ(last.At(1, 3, 5), "Foe21");
  EXPECT_EQ(last.At(1, 7, 70),
            "Foe25                  Human         1         0        0        M    ");
  EXPECT_EQ(last.At(1, 9, 7), "[PAUSE]");
}

TEST(AttackRoom, NobodyToListSaysSo) {
  GameWorld w;
  Store(w, {});
  EXPECT_TRUE(w.Play(" ", ListAttackablePlayers));
  EXPECT_NE(w.Text().find("-\n\n\nTHERE ARE NO AVAILABLE PLAYERS TO CHALLENGE ON THIS PLANET "
                          "RIGHT NOW.\n\n[PAUSE]"),
            std::string::npos)
      << w.Text();
}

// A defender the first punch fells: the attacker wins.
PlayerRecord Weakling() {
  PlayerRecord d = Defender("Bob");
  d.MaxHitPoints = 1;
  d.Experience = 350;
  d.Losses = 4;
  return d;
}

TEST(AttackRoom, AWonAttackTakesTheCreditsAndKnocksTheDefenderOut) {
  GameWorld w;
  Store(w, {Weakling()});
  w.Player().PlayerFightsLeft = 2;
  w.Player().Sex = 'F';
  w.Rolls({19, 1});
  EXPECT_TRUE(w.Play("bob\rYP         ", AttackPlayer));
  EXPECT_EQ(w.Player().PlayerFightsLeft, 1);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100 + 300);
  EXPECT_EQ(static_cast<int>(w.Player().Experience), 14);
  const PlayerRecord bob = StoredAs(w, "Bob");
  EXPECT_EQ(static_cast<int>(bob.Credits), 0);
  EXPECT_EQ(bob.Losses, 5);
  EXPECT_EQ(bob.KnockedOut, 1);
  EXPECT_NE(News(w).find("15 !Annie defeats Bob in combat.\r\n"), std::string::npos);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  const std::vector<std::string> expected = {
      "1",
      "R",
      "12/22/26",
      "BOB",
      "AUTO-MESSAGE",
      "ATTACK",
      "  This is an automatic message to inform you that Annie attacked you,",
      "and defeated you.  She took 300 credits from you and your losses increased",
      "by 1.  Don't get mad, get even!"};
  EXPECT_EQ(messages[0], expected);
}

TEST(AttackRoom, ALostAttackPaysTheDefender) {
  GameWorld w;
  PlayerRecord d = Defender("Bob");
  d.Wins = 2;
  d.Experience = 1000;
  Store(w, {d});
  w.Player().HitPoints = 1;
  w.Player().Experience = 2500;
  // The kick misses; the defender jabs for the last hitpoint.
  w.Rolls({0, 0, 19, 1});
  // The line drops during the two-second wait that comes last: everything is stored by then.
  w.Play("bob\rYK          ", AttackPlayer);
  EXPECT_EQ(w.Player().HitPoints, 1);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 0);
  const PlayerRecord bob = StoredAs(w, "Bob");
  EXPECT_EQ(static_cast<int>(bob.Credits), 300 + 100);
  EXPECT_EQ(static_cast<int>(bob.Experience), 1000 + 100);
  EXPECT_EQ(bob.Wins, 3);
  EXPECT_EQ(bob.KnockedOut, 0);
  EXPECT_NE(w.Text().find("You notice your opponent took all the credits you were carrying.\n\n"),
            std::string::npos)
      << w.Text();
  EXPECT_NE(News(w).find("15 !Annie attacks Bob and fails.\r\n"), std::string::npos);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].size(), 9u);
  EXPECT_EQ(messages[0][6], "  This is an automatic message to inform you that Annie attacked you");
  EXPECT_EQ(messages[0][7], "in the bar.  You defeated the fool!  You took 100 credits from your");
  EXPECT_EQ(messages[0][8], "attacker, and was awarded 100 experience points for the victory!.");
}

TEST(AttackRoom, RunningAwayLeavesTheDefenderAsItWas) {
  GameWorld w;
  Store(w, {Defender("Bob")});
  const PlayerRecord before = StoredAs(w, "Bob");
  w.Rolls({0});
  EXPECT_TRUE(w.Play("bob\rYR          ", AttackPlayer));
  const PlayerRecord after = StoredAs(w, "Bob");
  EXPECT_EQ(testing::RecordBytes(after), testing::RecordBytes(before));
  EXPECT_NE(News(w).find("15 !Annie runs from Bob in combat.\r\n"), std::string::npos);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  ASSERT_EQ(messages[0].size(), 9u);
  EXPECT_EQ(messages[0][7],
            "but ran away screaming.  You might want to keep a watchful eye on her in");
  EXPECT_EQ(messages[0][8], "the future.");
}

// Another node changes the defender's record while the fight goes on.
class ChangingRandom : public Random {
 public:
  ChangingRandom(GameDir& files, std::vector<int> rolls)
      : files_(files), rolls_(std::move(rolls)) {}
  int R(int n) override {
    if (!changed_) {
      changed_ = true;
      (void)ChangeCharacter(files_, 2, "Def", "Bob", [](PlayerRecord& p) {
        p.BankCredits = 777;
        p.Loknars = 9;
        return true;
      });
    }
    return rolls_.R(n);
  }

 private:
  GameDir& files_;
  ScriptedRandom rolls_;
  bool changed_ = false;
};

TEST(AttackRoom, AChangeMadeElsewhereDuringTheFightIsKept) {
  GameWorld w;
  Store(w, {Weakling()});
  ChangingRandom rng(w.Files(), {19, 1});
  Session s(w.S().Line, w.Files(), rng, w.S().Clk);
  s.CurrentPlayer = w.Player();
  s.CurrentPlanet.Number = 1;
  EXPECT_TRUE(w.Play("bob\rYP         ", [&](Session&) { AttackPlayer(s); }));
  const PlayerRecord bob = StoredAs(w, "Bob");
  EXPECT_EQ(static_cast<int>(bob.BankCredits), 777);
  EXPECT_EQ(bob.Loknars, 9);
  EXPECT_EQ(static_cast<int>(bob.Credits), 0);
  EXPECT_EQ(bob.KnockedOut, 1);
}

TEST(AttackRoom, ADefenderHeldByAnotherAttackIsNotFoughtTwice) {
  GameWorld w;
  Store(w, {Defender("Bob")});
  std::optional<Presence> other = w.Files().ClaimHold(CharacterHoldName("Def", "Bob"));
  ASSERT_TRUE(other);
  w.Player().PlayerFightsLeft = 2;
  EXPECT_TRUE(w.Play("bob\rY ", AttackPlayer));
  EXPECT_NE(w.Text().find("Unable to find a match for that name."), std::string::npos);
  EXPECT_EQ(w.Player().PlayerFightsLeft, 2);
}

}  // namespace
}  // namespace skarn
