// A raider of the warp: the battle menu, both sides' weapons, the escapes, the surrender and
// what a lost battle brings aboard.
#include "game/starship/battle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/records.h"
#include "game/core/testing/world.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

using testing::GameWorld;

ShipBlock Raider(int shields) {
  ShipBlock e{};
  e.ShipName.Set("Vex Fang");
  e.ShipModel.Set("Corsair");
  e.ShieldPoints = static_cast<std::int16_t>(shields);
  e.ShipCost = 1234;
  return e;
}

void Aboard(GameWorld& w, int shields, int speed = 1) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
  w.Files().ReplaceFile(MonstersFileName, testing::RecordBytes(std::vector<MonsterRecord>(
                                              10, testing::TestMonster())));
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShipSpeed = static_cast<std::uint8_t>(speed);
  p.Ship.ShieldPoints = static_cast<std::int16_t>(shields);
  w.S().CurrentPlanet = testing::TestPlanet(1);
}

EncounterResult Encounter(Session& s, const ShipBlock& enemy) {
  return SpaceBattle(s, enemy, BattleMode::Encounter, nullptr);
}

TEST(SpaceBattle, EveryWeaponLineHitsForItsRoll) {
  struct Case {
    const char* Name;
    void (*Fit)(ShipBlock&);
    const char* Keys;
    std::vector<int> Rolls;  // the shot, then the raider's answer where it lives
    const char* Said;
    int EnemyShieldsLeft;
  } cases[] = {
      {"laser cannons",
       [](ShipBlock& s) { s.HasLaserCannons = 1; },
       "L",
       {14, 0},
       "Your lasers rip into your opponent's ship, causing 20 damage.",
       980},
      {"both L lines fire the lasers",
       [](ShipBlock& s) { s.HasLaserCannons = s.HasTurbolasers = 1; },
       "L",
       {0, 0},
       "Your lasers rip into your opponent's ship, causing 6 damage.",
       994},
      {"turbolasers alone",
       [](ShipBlock& s) { s.HasTurbolasers = 1; },
       "L",
       {899, 0},
       "The turbolaser battery shreds the side of the enemy ship, causing 1000 damage.",
       0},
      {"phasers",
       [](ShipBlock& s) { s.HasPhaserBanks = 1; },
       "P",
       {0, 0},
       "Locking your phasers, you rip into your opponent's shields for 11 damage.",
       989},
      {"main guns",
       [](ShipBlock& s) { s.HasShockCannons = 1; },
       "M",
       {449, 0},
       "Your main guns turn and fire, tearing your opponent's shields for 500 damage.",
       500},
      {"torpedo",
       [](ShipBlock& s) { s.Torpedoes = 2; },
       "T",
       {559, 0},
       "Your photon locks, loads, and fires.  The enemy ship suffers 600 damage.",
       400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    Aboard(w, 500);
    c.Fit(w.Player().Ship);
    ShipBlock enemy = Raider(1000);
    enemy.HasLaserCannons = 1;  // answers for 3 with roll 0
    w.Rolls(c.Rolls);
    EncounterResult result{};
    w.Play(std::string(c.Keys) + " ", [&](Session& s) { result = Encounter(s, enemy); });
    const std::string text = w.Text();
    EXPECT_NE(text.find(c.Said), std::string::npos);
    if (c.EnemyShieldsLeft > 0) {
      EXPECT_NE(text.find("Opponent's Shields : " + std::to_string(c.EnemyShieldsLeft)),
                std::string::npos);
    }
    if (c.EnemyShieldsLeft == 0) {
      EXPECT_NE(text.find("You have won the battle."), std::string::npos);
      EXPECT_EQ(result, EncounterResult::EnemyDestroyed);
    } else {
      EXPECT_NE(text.find("ripping 3 points damage."), std::string::npos);
      EXPECT_EQ(w.Player().Ship.ShieldPoints, 497);
    }
  }
}

TEST(SpaceBattle, BothLaserLinesStandInTheMenu) {
  GameWorld w;
  Aboard(w, 500);
  w.Player().Ship.HasLaserCannons = w.Player().Ship.HasTurbolasers = 1;
  w.Play("", [](Session& s) { (void)Encounter(s, Raider(100)); });
  const std::string text = w.Text();
  EXPECT_NE(text.find("[L] Fire Laser Cannons\n"), std::string::npos);
  EXPECT_NE(text.find("[L] Fire Turbolasers\n"), std::string::npos);
  EXPECT_EQ(text.find("[T]"), std::string::npos);
  EXPECT_EQ(text.find("WARNING!"), std::string::npos);
}

TEST(SpaceBattle, OnlyTheKeysOfTheLinesShownAreTakenAndTheSpentTorpedoLineGoes) {
  GameWorld w;
  Aboard(w, 500);
  w.Player().Ship.Torpedoes = 1;
  w.Rolls({0, 0});  // the torpedo's damage, then the escape
  EncounterResult result{};
  // Nothing aboard answers A, C, L, M or P, and the second T comes once the torpedo is spent
  // (the pause after the raider's silent answer takes the key after the first T).
  w.Play("ACLMPTACLMPTQ", [&](Session& s) { result = Encounter(s, Raider(1000)); });
  const std::string text = w.Text();
  EXPECT_EQ(testing::Count(text, "Your photon locks, loads, and fires."), 1);
  EXPECT_EQ(testing::Count(text, "[T] Fire Photon Torpedos"), 1);
  EXPECT_EQ(testing::Count(text, "Battle Command : "), 2);
  EXPECT_NE(text.find("Battle Command : T\n"), std::string::npos);
  EXPECT_NE(text.find("Battle Command : Q\n"), std::string::npos);
  EXPECT_EQ(result, EncounterResult::Fled);
  EXPECT_EQ(w.Player().Ship.Torpedoes, 0);
  EXPECT_TRUE(w.RolledAll());
}

TEST(SpaceBattle, TheRaiderUsesItsFirstWeapon) {
  struct Case {
    const char* Name;
    void (*Fit)(ShipBlock&);
    int Roll;
    const char* Said;
    int TorpedoesLeft;
  } cases[] = {
      {"turbolasers before torpedoes", [](ShipBlock& e) { e.HasTurbolasers = 1, e.Torpedoes = 3; },
       0, "Enemy ship returns fire with their turbolasers, causing 101 damage.", 3},
      {"main guns", [](ShipBlock& e) { e.HasShockCannons = 1, e.HasPhaserBanks = 1; }, 0,
       "The enemy's main guns rotate, then fire, causing 51 damage.", 0},
      {"a torpedo", [](ShipBlock& e) { e.Torpedoes = 1, e.HasPhaserBanks = 1; }, 0,
       "A photon torpedo shoots from the enemy's ship, nailing you for 21 damage.", 0},
      {"phasers", [](ShipBlock& e) { e.HasPhaserBanks = 1, e.HasLaserCannons = 1; }, 89,
       "Enemy phasers lock on to your ship and fire, blasting out 100 damage.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    Aboard(w, 5000);
    w.Player().Ship.HasLaserCannons = 1;
    ShipBlock enemy = Raider(1000);
    c.Fit(enemy);
    w.Rolls({0, c.Roll});
    w.Play("L ", [&](Session& s) { (void)Encounter(s, enemy); });
    EXPECT_NE(w.Text().find(c.Said), std::string::npos);
    EXPECT_TRUE(w.RolledAll());
  }
}

TEST(SpaceBattle, ARaiderWithOnlyTorpedoesGoesSilentWhenTheyAreSpent) {
  GameWorld w;
  Aboard(w, 5000);
  w.Player().Ship.HasLaserCannons = 1;
  ShipBlock enemy = Raider(1000);
  enemy.Torpedoes = 1;
  w.Rolls({0, 0, 0});
  w.Play("L L ", [&](Session& s) { (void)Encounter(s, enemy); });
  const std::string text = w.Text();
  EXPECT_EQ(testing::Count(text, "A photon torpedo shoots"), 1);
  EXPECT_NE(text.find("Your Shields       : 4979"), std::string::npos);
  EXPECT_TRUE(w.RolledAll());
}

TEST(SpaceBattle, ANewShipIsDefeatedByTheFirstHitAndMustRepelBoarders) {
  GameWorld w;
  Aboard(w, 0);
  w.Player().Ship.HasLaserCannons = 1;
  ShipBlock enemy = Raider(1000);
  enemy.HasLaserCannons = 1;
  w.Rolls({0, 0, 0});  // laser, the answer, the boarder's pick
  EncounterResult result{};
  w.Play("L  ", [&](Session& s) { result = Encounter(s, enemy); });
  const std::string text = w.Text();
  EXPECT_NE(text.find("You hear the buzzing of a transporter beam from\nbehind you!"),
            std::string::npos);
  EXPECT_NE(text.find("Prepare to repel boarders!"), std::string::npos);
  EXPECT_NE(text.find("Dock Thug"), std::string::npos);
  EXPECT_EQ(result, EncounterResult{});  // hung up in the boarders' fight
  EXPECT_EQ(w.Player().Ship.ShieldPoints, 0);
  EXPECT_TRUE(w.Player().KnockedOut);
}

TEST(SpaceBattle, EscapeBySpeed) {
  struct Case {
    const char* Name;
    int Speed;
    std::vector<int> Rolls;  // the escape roll, then the answer where it comes
    bool Escaped;
  } cases[] = {
      {"speed 3, worst roll", 3, {2}, true},
      {"speed 8, roll 4 of 8", 8, {3}, true},
      {"speed 8, roll 5 of 8", 8, {4, 0}, false},
      {"speed 8, roll 8 of 8", 8, {7, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    Aboard(w, 500, c.Speed);
    ShipBlock enemy = Raider(1000);
    enemy.HasLaserCannons = 1;
    w.Rolls(c.Rolls);
    EncounterResult result{};
    w.Play("Q ", [&](Session& s) { result = Encounter(s, enemy); });
    const std::string text = w.Text();
    EXPECT_EQ(text.find("You take evasive action, and spin your ship around.") != std::string::npos,
              c.Escaped);
    EXPECT_EQ(text.find("but your opponent is right there.") != std::string::npos, !c.Escaped);
    EXPECT_EQ(w.Player().Ship.ShieldPoints, c.Escaped ? 500 : 497);
    if (c.Escaped) {
      EXPECT_EQ(result, EncounterResult::Fled);
    }
    EXPECT_TRUE(w.RolledAll());
  }
}

TEST(SpaceBattle, SpeedEightEscapesHalfTheTimeWithAFixedSeed) {
  SeededRandom rng(20261222);
  int escapes = 0;
  for (int i = 0; i < 2000; ++i) escapes += rng.R(8) + 1 <= 4;
  EXPECT_GT(escapes, 900);
  EXPECT_LT(escapes, 1100);
}

TEST(SpaceBattle, SurrenderAtLevelTen) {
  struct Case {
    const char* Name;
    int Credits;
    int CreditsAfter;
    int ShieldsAfter;
    const char* Said;
  } cases[] = {
      {"299 credits", 299, 299, 0, "your opponent decides to decline your surrender"},
      {"300 credits", 300, 0, 700, "make off with all of your"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    Aboard(w, 700);
    w.Player().Level = 10;
    w.Player().Credits = c.Credits;
    w.Rolls({});
    EncounterResult result{};
    w.Play("SNSY ", [&](Session& s) { result = Encounter(s, Raider(1000)); });
    EXPECT_EQ(testing::Count(w.Text(), "Are you sure you want to surrender to this bozo?"), 2);
    EXPECT_NE(w.Text().find(c.Said), std::string::npos);
    EXPECT_EQ(w.Player().Credits, c.CreditsAfter);
    EXPECT_EQ(w.Player().Ship.ShieldPoints, c.ShieldsAfter);
    EXPECT_EQ(result, EncounterResult::Fled);
  }
}

TEST(SpaceBattle, FiveOfSevenAstrofightersLeaveTwo) {
  GameWorld w;
  Aboard(w, 700);
  w.Player().Ship.Astrofighters = 7;
  w.Rolls({2, 2, 0, 1, 2, 0});  // five fighters: 3+3+1+2+3, then no answer from an empty raider
  w.Play("A9\rx\r5\r ", [](Session& s) { (void)Encounter(s, Raider(1000)); });
  const std::string text = w.Text();
  EXPECT_EQ(testing::Count(text, "That is an invalid number or response."), 2);
  EXPECT_NE(text.find("Launch how many Astrofighters? (You have 7) "), std::string::npos);
  EXPECT_NE(text.find("pounding out 12 damage."), std::string::npos);
  EXPECT_EQ(w.Player().Ship.Astrofighters, 2);
}

TEST(SpaceBattle, AnUnarmedShipIsWarnedAndCanCloakAway) {
  GameWorld w;
  Aboard(w, 700);
  w.Player().Ship.HasCloak = 1;
  w.Rolls({});
  EncounterResult result{};
  w.Play("C ", [&](Session& s) { result = Encounter(s, Raider(1000)); });
  EXPECT_NE(w.Text().find("WARNING!  YOU HAVE GONE INTO BATTLE WITH NO WEAPONS!"),
            std::string::npos);
  EXPECT_EQ(result, EncounterResult::EscapedCloaked);
  EXPECT_TRUE(w.Player().Ship.Cloaked);
}

TEST(EnemyEncounter, AJumpFromFiveToNineMeetsRecordFiveAndItsCreditsAreCaptured) {
  GameWorld w;
  Aboard(w, 700);
  PlayerRecord& p = w.Player();
  for (int k = 1; k <= 9; ++k) p.KnownPlanet(k) = 1;
  p.Planet = 9;
  p.JumpsLeft = 3;
  p.Credits = 10;
  p.Ship.HasTurbolasers = 1;
  w.S().CurrentPlanet = testing::TestPlanet(9);
  std::vector<ShipBlock> enemies(20, Raider(50));
  enemies[4].ShipName.Set("Fifth Raider");
  enemies[4].ShipCost = 777;
  w.Files().ReplaceFile(EnemiesFileName, testing::RecordBytes(enemies));
  w.Rolls({0, 0});  // the stage meets the raider; the turbolasers sink it
  EXPECT_TRUE(w.PlayStayingOn("5\r L  ", Warp));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Ship ID   : Fifth Raider"), std::string::npos);
  EXPECT_NE(text.find("You manage to capture 777 credits from the enemy ship."), std::string::npos);
  EXPECT_EQ(p.Credits, 787);
  EXPECT_EQ(p.Planet, 5);
}

TEST(EnemyEncounter, AShortCatalogueIsRefusedAndTheJumpGoesOn) {
  GameWorld w;
  Aboard(w, 700);
  w.Files().ReplaceFile(EnemiesFileName, testing::RecordBytes(std::vector<ShipBlock>(3)));
  w.Player().KnownPlanet(7) = w.Player().KnownPlanet(8) = 1;
  w.S().CurrentPlanet = testing::TestPlanet(8);
  w.Player().Planet = 8;
  w.Rolls({0});
  EXPECT_TRUE(w.PlayStayingOn("7\r ", Warp));
  EXPECT_NE(w.Text().find("enemies.dat holds no ship 7."), std::string::npos);
  EXPECT_EQ(w.Player().Planet, 7);
}

}  // namespace
}  // namespace skarn
