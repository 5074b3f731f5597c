// Red Alert on another captain's ship in orbit: how each ending leaves both records, the news
// and the target's messages, and that the target's record takes the battle's changes as it
// stands afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/newslog.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/testing/world.h"
#include "game/starship/scanners.h"

namespace skarn {
namespace {

using testing::GameWorld;
using testing::TestPlayer;

PlayerRecord Target() {
  PlayerRecord p = TestPlayer({.First = "Def", .Last = "Bob", .Alias = "Bob", .Sex = 'M'});
  p.Credits = 300;
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShipName.Set("Starhawk");
  p.Ship.ShipModel.Set("Cruiser");
  p.Ship.ShieldPoints = 500;
  p.Ship.Torpedoes = 3;
  return p;
}

// The attacker (record 1) aboard in orbit around planet 1 with Bob's ship beside it.
void InOrbitWithBob(GameWorld& w, int shields) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShieldPoints = static_cast<std::int16_t>(shields);
  p.Ship.ShipName.Set("Wanderer");
  p.Planet = 1;
  p.KnownPlanet(1) = p.KnownPlanet(2) = 1;
  testing::StorePlayers(w.Files(), {p, Target()});
  w.S().CurrentRecordNumber = 1;
  w.S().CurrentPlanet = testing::TestPlanet(1);
  w.S().Today = w.S().Clk.Now();
}

PlayerRecord Bob(GameWorld& w) { return ScanPlayers(w.Files()).at(1); }

std::vector<std::vector<std::string>> Messages(GameWorld& w) {
  std::vector<std::vector<std::string>> out;
  for (const auto& e : std::filesystem::directory_iterator(w.Root())) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".msg")) out.push_back(SplitLines(*w.Files().ReadFile(name)));
  }
  return out;
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l == text) return true;
  return false;
}

// Rolls as scripted; the first roll also changes Bob's record the way another node could.
class ChangingRandom : public Random {
 public:
  ChangingRandom(GameDir& files, std::vector<int> values)
      : files_(files), rolls_(std::move(values)) {}
  int R(int n) override {
    if (!changed_) {
      changed_ = true;
      (void)ChangeCharacter(files_, 2, "Def", "Bob", [](PlayerRecord& p) {
        p.BankCredits = 777;
        p.Credits += 5;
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

TEST(ShipAttack, ASunkTargetIsKnockedOutWithNoShieldsAndChangesMadeElsewhereStay) {
  GameWorld w;
  InOrbitWithBob(w, 900);
  w.Player().Ship.HasTurbolasers = 1;
  testing::StorePlayers(w.Files(), {w.Player(), Target()});
  ChangingRandom rng(w.Files(), {899});
  Session s(w.S().Line, w.Files(), rng, w.S().Clk);
  s.CurrentPlayer = w.Player();
  s.CurrentPlanet = w.S().CurrentPlanet;
  s.Today = w.S().Today;
  EXPECT_TRUE(w.Play("star\rY L N", [&](Session&) { AttackOrbitingShip(s); }));
  const std::string text = w.Text();
  EXPECT_NE(text.find(" RED ALERT! \n\nAll hands to battle stations!"), std::string::npos);
  EXPECT_NE(text.find("The enemy ship is devestated.  It floats immobile in space.  You have won."),
            std::string::npos);
  EXPECT_NE(text.find("Do you wish to board the enemy ship? [Y/N] : N"), std::string::npos);
  const PlayerRecord bob = Bob(w);
  EXPECT_TRUE(bob.KnockedOut);
  EXPECT_EQ(bob.Ship.ShieldPoints, 0);
  EXPECT_EQ(bob.Ship.Torpedoes, 3);
  EXPECT_EQ(static_cast<int>(bob.BankCredits), 777);
  EXPECT_EQ(static_cast<int>(bob.Credits), 305);
  EXPECT_NE(News(w).find("14 !Annie beats Bob in ship combat."), std::string::npos);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Holds(messages[0], "SHIP ATTACKED!"));
  EXPECT_TRUE(Holds(messages[0],
                    "left smashed, with no shields.  You really ought to get back at this fool!"));
}

// The battle's message is stored with the battle's outcome, when the ship is sunk, so the
// boarding's comes after it.
TEST(ShipAttack, BoardingIsFoughtHandToHandAndItsMessageComesAfterTheBattles) {
  GameWorld w;
  InOrbitWithBob(w, 900);
  w.Player().Ship.HasTurbolasers = 1;
  w.Player().Dexterity = 15;
  w.Rolls({899, 0});  // the turbolasers sink Bob; aboard, the caller runs
  EXPECT_TRUE(w.Play("star\rY L YR   ", AttackOrbitingShip));
  EXPECT_NE(w.Text().find("Do you wish to board the enemy ship? [Y/N] : Y"), std::string::npos);
  EXPECT_NE(News(w).find("15 !Annie runs from Bob in combat."), std::string::npos);
  auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 2u);
  // Numbered in the order posted.
  std::sort(messages.begin(), messages.end(),
            [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
  EXPECT_TRUE(Holds(messages[0], "SHIP ATTACKED!"));
  EXPECT_TRUE(Holds(messages[1], "ATTACK"));
  EXPECT_TRUE(Holds(messages[1],
                    "but ran away screaming.  You might want to keep a watchful eye on her in"));
  EXPECT_TRUE(Bob(w).KnockedOut);
}

TEST(ShipAttack, ADefeatedAttackerPaysTheTargetAndIsNotKnockedOut) {
  GameWorld w;
  InOrbitWithBob(w, 0);
  w.Player().Ship.HasLaserCannons = 1;
  w.Player().Credits = 250;
  w.Rolls({0, 0});  // the laser, Bob's torpedo
  EXPECT_TRUE(w.Play("star\rY L  ", AttackOrbitingShip));
  EXPECT_NE(w.Text().find("You lose 250 credits."), std::string::npos);
  EXPECT_NE(w.Text().find("computer accounts searching for any available credits to rob."),
            std::string::npos);
  const PlayerRecord bob = Bob(w);
  EXPECT_EQ(static_cast<int>(bob.Credits), 550);
  EXPECT_EQ(bob.Ship.Torpedoes, 2);
  EXPECT_EQ(bob.Ship.ShieldPoints, 500);
  EXPECT_FALSE(bob.KnockedOut);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 0);
  EXPECT_FALSE(w.Player().KnockedOut);
  EXPECT_NE(News(w).find("14 !Annie is defeated in ship combat by Bob."), std::string::npos);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Holds(
      messages[0], "while you were in orbit, and you destroyed her ship.  If I were you, I would"));
}

TEST(ShipAttack, AHangUpAtTheDefeatStillPaysTheTarget) {
  GameWorld w;
  InOrbitWithBob(w, 0);
  w.Player().Ship.HasLaserCannons = 1;
  w.Player().Credits = 250;
  w.Rolls({0, 0});
  EXPECT_FALSE(w.Play("star\rY L", AttackOrbitingShip));
  EXPECT_EQ(static_cast<int>(Bob(w).Credits), 550);
  EXPECT_EQ(Bob(w).Ship.Torpedoes, 2);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 0);
}

TEST(ShipAttack, ASurrenderHandsTheCreditsToTheTarget) {
  GameWorld w;
  InOrbitWithBob(w, 800);
  w.Player().Credits = 400;
  w.Rolls({});
  EXPECT_TRUE(w.Play("star\rY SY ", AttackOrbitingShip));
  EXPECT_EQ(static_cast<int>(Bob(w).Credits), 700);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 0);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(
      Holds(messages[0],
            "but ran away screaming like a pig.  You repelled the fool, but you might want"));
}

TEST(ShipAttack, AHangUpAfterTheSurrenderStillPaysTheTarget) {
  GameWorld w;
  InOrbitWithBob(w, 800);
  w.Player().Credits = 400;
  w.Rolls({});
  EXPECT_FALSE(w.Play("star\rY SY", AttackOrbitingShip));
  EXPECT_EQ(static_cast<int>(Bob(w).Credits), 700);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 0);
}

TEST(ShipAttack, RunningWithAJumpLeftEndsTheBattleAtTheNewPlanet) {
  GameWorld w;
  InOrbitWithBob(w, 800);
  w.Player().JumpsLeft = 2;
  w.Player().Ship.HasLaserCannons = 1;
  w.Rolls({});
  // 0 at the planet prompt: the battle goes on and Bob does not fire.
  EXPECT_TRUE(w.PlayStayingOn("star\rY Q0\rQ2\r", AttackOrbitingShip));
  EXPECT_EQ(testing::Count(w.Text(), "Battle Command : "), 2);
  EXPECT_EQ(w.Player().Planet, 2);
  EXPECT_EQ(w.Player().JumpsLeft, 1);
  EXPECT_EQ(w.Player().Ship.ShieldPoints, 800);
  const auto messages = Messages(w);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(Holds(messages[0], "SHIP ATTACKED!"));
  EXPECT_TRUE(
      Holds(messages[0],
            "but ran away screaming like a pig.  You repelled the fool, but you might want"));
}

TEST(ShipAttack, WithoutJumpsThereIsNoRunningAndNoAnsweringShot) {
  GameWorld w;
  InOrbitWithBob(w, 800);
  w.Player().JumpsLeft = 0;
  w.Rolls({});
  EXPECT_FALSE(w.Play("star\rY Q ", AttackOrbitingShip));
  EXPECT_NE(w.Text().find("You do not have any jumps left today.  You can not escape."),
            std::string::npos);
  EXPECT_EQ(testing::Count(w.Text(), "Battle Command : "), 2);
  EXPECT_EQ(w.Player().Ship.ShieldPoints, 800);
}

TEST(ShipAttack, ATargetHeldByAnotherBattleIsNotFoughtTwice) {
  GameWorld w;
  InOrbitWithBob(w, 800);
  std::optional<Presence> other = w.Files().ClaimHold(CharacterHoldName("Def", "Bob"));
  ASSERT_TRUE(other);
  w.Rolls({});
  EXPECT_TRUE(w.Play("star\rY ", AttackOrbitingShip));
  EXPECT_NE(w.Text().find("That ship is no longer in the area."), std::string::npos);
  EXPECT_EQ(w.Text().find("RED ALERT"), std::string::npos);
  EXPECT_TRUE(Messages(w).empty());
}

}  // namespace
}  // namespace skarn
