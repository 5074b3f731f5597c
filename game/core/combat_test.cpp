// The engine's rules against tables of rolls. ScriptedRandom hands out the R values in order and
// throws when a value does not fit the range asked for or the script runs out, so each case also
// proves which rolls a rule draws.
#include "game/core/combat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/hidden_keys.h"
#include "common/hidden_sequence.h"
#include "common/testing/records.h"

namespace skarn {
namespace {

using testing::TestPlayer;

PlayerRecord Fighter(char race, int level, int strength = 15, int agility = 15,
                     int dexterity = 15) {
  PlayerRecord p = TestPlayer({.Race = race, .Level = level});
  p.Strength = static_cast<std::uint8_t>(strength);
  p.Agility = static_cast<std::uint8_t>(agility);
  p.Dexterity = static_cast<std::uint8_t>(dexterity);
  return p;
}

MonsterRecord Opponent(int level = 1, int dexterity = 15, int armorClass = 0, int hitPoints = 100) {
  MonsterRecord m = testing::TestMonster();
  m.Level = static_cast<std::uint8_t>(level);
  m.Dexterity = static_cast<std::uint8_t>(dexterity);
  m.ArmorClass = static_cast<std::int16_t>(armorClass);
  m.HitPoints = static_cast<std::int16_t>(hitPoints);
  return m;
}

struct AdjustmentCase {
  int Stat;
  int Agility, Dexterity, Strength;
};

TEST(CombatRules, StatAdjustmentTables) {
  const AdjustmentCase cases[] = {
      {1, -3, 2, -1}, {13, -3, 2, -1}, {14, -1, 1, -1}, {15, 0, 0, 0},
      {16, 1, 0, 1},  {17, 2, -1, 1},  {18, 3, -2, 2},
  };
  for (const AdjustmentCase& c : cases) {
    EXPECT_EQ(AgilityAdjustment(c.Stat), c.Agility) << "Agility " << c.Stat;
    EXPECT_EQ(DexterityAdjustment(c.Stat), c.Dexterity) << "Dexterity " << c.Stat;
    EXPECT_EQ(StrengthAdjustment(c.Stat), c.Strength) << "Strength " << c.Stat;
  }
}

TEST(CombatRules, ToHitTargetsByKindArmourAndTheCapAt20) {
  struct Case {
    Strike Kind;
    int Level, ArmorClass, Target;
  } cases[] = {
      {Strike::Punch, 1, 0, 15},   {Strike::Kick, 1, 0, 16},    {Strike::Weapon, 1, 0, 20},
      {Strike::Special, 1, 0, 20}, {Strike::Special, 5, 0, 18}, {Strike::Punch, 21, 0, -5},
      {Strike::Punch, 1, -19, 20},  // Lord Knull's class raises the target, but not past 20
      {Strike::Kick, 10, -3, 10},  {Strike::Punch, 1, 10, 5},   {Strike::Punch, 1, 40, -25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToHitTarget(c.Kind, c.Level, c.ArmorClass), c.Target)
        << "kind " << int(c.Kind) << " level " << c.Level << " class " << c.ArmorClass;
  }
}

TEST(CombatRules, StrikeLimitsByStrengthLevelAndRace) {
  struct Case {
    int Strength, Level;
    char Race;
    int Punch, Kick, Special;
  } cases[] = {
      {12, 3, 'H', 6, 6, 51}, {13, 3, 'K', 6, 9, 60},     {16, 2, 'C', 4, 6, 38},
      {17, 2, 'F', 6, 6, 50}, {18, 21, 'R', 63, 84, 357}, {18, 1, 'V', 3, 4, 17},
  };
  for (const Case& c : cases) {
    FightState f;
    SetStrikeLimits(f, Fighter(c.Race, c.Level, c.Strength));
    EXPECT_EQ(f.PunchLimit, c.Punch) << c.Strength << "/" << c.Level << c.Race;
    EXPECT_EQ(f.KickLimit, c.Kick) << c.Strength << "/" << c.Level << c.Race;
    EXPECT_EQ(f.SpecialLimit, c.Special) << c.Strength << "/" << c.Level << c.Race;
  }
  EXPECT_EQ(DefenderSpecialFactor('R'), 18);
  EXPECT_EQ(SpecialFactor('R'), 17);
}

struct PlayerStrikeCase {
  const char* Name;
  PlayerRecord Player;
  MonsterRecord Target;
  bool PlayerMode;
  Strike Kind;
  std::vector<int> Rolls;
  bool Hit;
  int Damage;
};

TEST(CombatRules, PlayerStrikeRollsAgainstTarget) {
  PlayerRecord armed = Fighter('H', 1, 18, 18);
  armed.Weapon.WeaponName.Set("Shock Baton");
  armed.Weapon.WeaponDamage = 5;
  armed.Weapon.WeaponMultiplier = 4;
  const PlayerStrikeCase cases[] = {
      // Street bonus +4: 11 + 4 reaches the punch target 15; 10 + 4 does not.
      {"street punch hits at 15",
       Fighter('H', 1),
       Opponent(),
       false,
       Strike::Punch,
       {10, 1},
       true,
       2},
      {"street punch misses at 14",
       Fighter('H', 1),
       Opponent(),
       false,
       Strike::Punch,
       {9},
       false,
       0},
      // Klingons and Cardassians get +2 only.
      {"klingon bonus is 2", Fighter('K', 1), Opponent(), false, Strike::Punch, {12, 0}, true, 1},
      {"klingon misses below", Fighter('K', 1), Opponent(), false, Strike::Punch, {11}, false, 0},
      // No bonus against players.
      {"player mode has no bonus",
       Fighter('H', 1),
       Opponent(),
       true,
       Strike::Punch,
       {13},
       false,
       0},
      {"player mode hits at 15",
       Fighter('H', 1),
       Opponent(),
       true,
       Strike::Punch,
       {14, 0},
       true,
       1},
      // Agility 13 (-3) against Dexterity 13 (+2): one lower.
      {"clumsy against clumsy",
       Fighter('H', 1, 15, 13),
       Opponent(1, 13),
       false,
       Strike::Punch,
       {10},
       false,
       0},
      {"clumsy against clumsy hits",
       Fighter('H', 1, 15, 13),
       Opponent(1, 13),
       false,
       Strike::Punch,
       {11, 0},
       true,
       1},
      // Agility 18 (+3) against Dexterity 18 (-2), Lord Knull's class: the target stays 20.
      {"knull is hit by 20", armed, Opponent(21, 18, -19), true, Strike::Weapon, {18, 3}, true, 22},
      {"knull dodges 19", armed, Opponent(21, 18, -19), true, Strike::Weapon, {17}, false, 0},
      // A large class lowers the target without bound.
      {"thick armour is hit by anything",
       Fighter('H', 1, 15, 13),
       Opponent(1, 15, 40),
       true,
       Strike::Punch,
       {0, 1},
       true,
       2},
      // Strength 10 takes one off; damage never drops below 1.
      {"damage floor", Fighter('H', 1, 10), Opponent(), false, Strike::Punch, {19, 0}, true, 1},
      {"kick with strength 18",
       Fighter('H', 2, 18),
       Opponent(),
       false,
       Strike::Kick,
       {19, 7},
       true,
       10},
      {"ferrengi special",
       Fighter('F', 2, 10),
       Opponent(),
       false,
       Strike::Special,
       {19, 49},
       true,
       49},
  };
  for (const PlayerStrikeCase& c : cases) {
    ScriptedRandom rng(c.Rolls);
    MonsterRecord target = c.Target;
    FightMode mode;
    mode.PlayerMode = c.PlayerMode;
    FightState f = StartFight(c.Player, target, mode);
    const StrikeResult r = PlayerStrike(f, c.Player, target, c.Kind, rng);
    EXPECT_EQ(r.Hit, c.Hit) << c.Name;
    EXPECT_EQ(r.Damage, c.Damage) << c.Name;
    EXPECT_EQ(target.HitPoints, c.Target.HitPoints - c.Damage) << c.Name;
    EXPECT_TRUE(rng.Exhausted()) << c.Name;
  }
}

TEST(CombatRules, WeaponHitsAreWholeMultiplesOfItsStep) {
  PlayerRecord p = Fighter('H', 1);  // Strength 15: no adjustment
  p.Weapon.WeaponName.Set("Shock Baton");
  p.Weapon.WeaponDamage = 5;
  p.Weapon.WeaponMultiplier = 4;
  for (int multiple = 0; multiple < 4; ++multiple) {
    ScriptedRandom rng({19, multiple});
    MonsterRecord m = Opponent();
    FightState f = StartFight(p, m, {});
    EXPECT_EQ(PlayerStrike(f, p, m, Strike::Weapon, rng).Damage, 5 * (multiple + 1));
  }
}

TEST(CombatRules, ThreeHitsMakeTheOpponentDizzyAndItsNextStrikeCannotMiss) {
  const PlayerRecord p = Fighter('H', 1, 15, 13);
  MonsterRecord m = Opponent(21, 18, -19, 200);
  FightMode mode;
  mode.PlayerMode = true;
  FightState f = StartFight(p, m, mode);
  f.OpponentHits.Flags[0] = f.OpponentHits.Flags[1] = true;
  ScriptedRandom rng({19});
  // Agility 13 and Dexterity 18: a 20 becomes 15 against a target of 20, so no ordinary roll hits.
  MonsterRecord easy = Opponent(1, 15, 40, 200);
  EXPECT_FALSE(PlayerStrike(f, p, m, Strike::Punch, rng).Hit);
  ScriptedRandom hits({0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(PlayerStrike(f, p, easy, Strike::Punch, hits).MadeDizzy);
  EXPECT_FALSE(PlayerStrike(f, p, easy, Strike::Punch, hits).MadeDizzy);
  const StrikeResult third = PlayerStrike(f, p, easy, Strike::Punch, hits);
  EXPECT_TRUE(third.MadeDizzy);
  EXPECT_TRUE(f.OpponentDizzy());
  // Becoming dizzy wipes the victim's own run of hits.
  EXPECT_FALSE(f.OpponentHits.Flags[0] || f.OpponentHits.Flags[1]);
  // Against the dizzy opponent even a 1 hits Lord Knull's class.
  ScriptedRandom worst({0, 0});
  const StrikeResult finish = PlayerStrike(f, p, m, Strike::Punch, worst);
  EXPECT_TRUE(finish.Hit);
  // That hit ends the dizziness.
  EXPECT_FALSE(f.OpponentDizzy());
  EXPECT_FALSE(f.PlayerHits.Flags[0]);
}

TEST(CombatRules, AMissEndsTheRunOfHits) {
  const PlayerRecord p = Fighter('H', 1);
  MonsterRecord m = Opponent();
  FightState f = StartFight(p, m, {});
  ScriptedRandom rng({19, 0, 19, 0, 0, 19, 0, 19, 0});
  PlayerStrike(f, p, m, Strike::Punch, rng);
  PlayerStrike(f, p, m, Strike::Punch, rng);
  EXPECT_FALSE(PlayerStrike(f, p, m, Strike::Punch, rng).Hit);
  PlayerStrike(f, p, m, Strike::Punch, rng);
  EXPECT_FALSE(PlayerStrike(f, p, m, Strike::Punch, rng).MadeDizzy);
  EXPECT_FALSE(f.OpponentDizzy());
}

TEST(CombatRules, SpecialMoveAllowancePerFight) {
  struct Case {
    char Race;
    int Level;
    int Uses;  // uses before it is spent
  } cases[] = {{'V', 11, 2}, {'H', 11, 2}, {'F', 21, 2}, {'R', 15, 2},
               {'H', 10, 1}, {'K', 21, 1}, {'C', 11, 1}, {'V', 1, 1}};
  for (const Case& c : cases) {
    const PlayerRecord p = Fighter(c.Race, c.Level);
    MonsterRecord m = Opponent(1, 15, -30, 30000);  // target 20: a 1 misses at every level
    FightState f = StartFight(p, m, {});
    for (int use = 1; use <= c.Uses; ++use) {
      EXPECT_FALSE(f.PlayerSpecialSpent) << c.Race << c.Level << " before use " << use;
      ScriptedRandom miss({0});  // a miss counts as a use too
      f.PlayerHits.Clear();
      PlayerStrike(f, p, m, Strike::Special, miss);
    }
    EXPECT_TRUE(f.PlayerSpecialSpent) << c.Race << c.Level;
  }
}

// The opponent's strike: kind roll, to-hit roll, damage roll.
struct OpponentCase {
  const char* Name;
  PlayerRecord Player;
  FightMode Mode;
  std::vector<int> Rolls;
  bool Hit;
  Strike Kind;
};

TEST(CombatRules, OpponentKindRollAndProtectionOfTheWeak) {
  auto armoured = [](char race, int level) {
    PlayerRecord p = Fighter(race, level);
    p.Armor.ArmorClass = 0;  // the jab target of a level-1 opponent is then 15
    return p;
  };
  FightMode players;
  players.PlayerMode = true;
  const OpponentCase cases[] = {
      {"kind 1 is a jab", armoured('H', 1), players, {0, 14, 0}, true, Strike::Punch},
      {"kind 2 is a kick", armoured('H', 1), players, {1, 0}, false, Strike::Kick},
      {"kind 3 is the weapon", armoured('H', 1), players, {2, 0}, false, Strike::Weapon},
      {"kind 4 is a kick", armoured('H', 1), players, {3, 0}, false, Strike::Kick},
      {"kind 5 is a jab", armoured('H', 1), players, {4, 0}, false, Strike::Punch},
      {"kind 6 is a kick", armoured('H', 1), players, {5, 0}, false, Strike::Kick},
      {"no protection in player mode", armoured('H', 1), players, {0, 13}, false, Strike::Punch},
      // Below level 4 every race is protected by 2.
      {"klingon level 3 hit at 17", armoured('K', 3), {}, {0, 16, 0}, true, Strike::Punch},
      {"klingon level 3 safe at 16", armoured('K', 3), {}, {0, 15}, false, Strike::Punch},
      {"human level 10 safe at 16", armoured('H', 10), {}, {0, 15}, false, Strike::Punch},
      {"human level 11 hit at 16", armoured('H', 11), {}, {0, 15, 0}, true, Strike::Punch},
      {"human level 11 safe at 15", armoured('H', 11), {}, {0, 14}, false, Strike::Punch},
      {"klingon level 4 hit at 15", armoured('K', 4), {}, {0, 14, 0}, true, Strike::Punch},
      {"cardassian level 11 hit at 15", armoured('C', 11), {}, {0, 14, 0}, true, Strike::Punch},
      {"ferrengi level 4 safe at 16", armoured('F', 4), {}, {0, 15}, false, Strike::Punch},
  };
  for (const OpponentCase& c : cases) {
    PlayerRecord p = c.Player;
    const MonsterRecord m = Opponent();
    FightState f = StartFight(p, m, c.Mode);
    ScriptedRandom rng(c.Rolls);
    const StrikeResult r = OpponentStrike(f, p, m, rng);
    EXPECT_EQ(r.Hit, c.Hit) << c.Name;
    EXPECT_EQ(r.Kind, c.Kind) << c.Name;
    EXPECT_TRUE(rng.Exhausted()) << c.Name;
  }
}

TEST(CombatRules, OpponentTurnsToItsSpecialMoveWhenDesperate) {
  PlayerRecord p = Fighter('H', 1);
  MonsterRecord m = Opponent(1, 15, 0, 100);
  FightState f = StartFight(p, m, {});
  ASSERT_EQ(f.DesperationMark, 25);
  m.HitPoints = 26;
  ScriptedRandom above({1, 0});
  EXPECT_EQ(OpponentStrike(f, p, m, above).Kind, Strike::Kick);
  m.HitPoints = 25;
  ScriptedRandom at({1, 0});
  EXPECT_EQ(OpponentStrike(f, p, m, at).Kind, Strike::Special);
  // Below level 11 one use spends it; then the kind roll stands.
  EXPECT_TRUE(f.OpponentSpecialSpent);
  ScriptedRandom after({1, 0});
  EXPECT_EQ(OpponentStrike(f, p, m, after).Kind, Strike::Kick);
}

TEST(CombatRules, TheStrikeThatWouldMakeThePlayerDizzyIsAJab) {
  PlayerRecord p = Fighter('H', 1);
  const MonsterRecord m = Opponent();
  FightState f = StartFight(p, m, {});
  f.OpponentHits.Flags[0] = f.OpponentHits.Flags[1] = true;
  ScriptedRandom rng({2, 19, 3});  // a weapon roll, turned into a jab; hits
  const StrikeResult r = OpponentStrike(f, p, m, rng);
  EXPECT_EQ(r.Kind, Strike::Punch);
  EXPECT_TRUE(r.MadeDizzy);
  EXPECT_TRUE(f.PlayerDizzy());
}

TEST(CombatRules, ADizzyPlayerFacesASpecialRolledAt20ThenTheWeapon) {
  PlayerRecord p = Fighter('H', 1);
  p.Armor.ArmorClass = -30;  // the target stays at 20, so only the forced 20 hits
  const MonsterRecord m = Opponent();
  FightMode players;
  players.PlayerMode = true;
  FightState f = StartFight(p, m, players);
  f.OpponentHits.Flags[0] = f.OpponentHits.Flags[1] = f.OpponentHits.Flags[2] = true;
  ScriptedRandom first({4, 0, 5});
  const StrikeResult special = OpponentStrike(f, p, m, first);
  EXPECT_EQ(special.Kind, Strike::Special);
  EXPECT_TRUE(special.Hit);
  EXPECT_FALSE(f.PlayerDizzy());  // hit or miss, the strike ends the dizziness
  f.OpponentHits.Flags[0] = f.OpponentHits.Flags[1] = f.OpponentHits.Flags[2] = true;
  ScriptedRandom second({0, 0, 0});
  EXPECT_EQ(OpponentStrike(f, p, m, second).Kind, Strike::Weapon);  // the special is spent
  // Outside player mode the protection still applies after the forced 20: a miss.
  FightState street = StartFight(p, m, {});
  street.OpponentHits.Flags[0] = street.OpponentHits.Flags[1] = street.OpponentHits.Flags[2] = true;
  ScriptedRandom third({0, 0});
  EXPECT_FALSE(OpponentStrike(street, p, m, third).Hit);
  EXPECT_FALSE(street.PlayerDizzy());
}

TEST(CombatRules, LordKnullNeverTakesThePlayerBelowOneHitpoint) {
  struct Case {
    bool Final;
    int HitPoints, Rolled;
    int Left;
    bool Dead;
  } cases[] = {{true, 10, 99, 1, false}, {true, 10, 9, 1, false},    {true, 10, 8, 1, false},
               {true, 10, 7, 2, false},  {false, 10, 99, -90, true}, {false, 10, 9, 0, true}};
  for (const Case& c : cases) {
    PlayerRecord p = Fighter('H', 21);
    p.HitPoints = static_cast<std::int16_t>(c.HitPoints);
    MonsterRecord knull = Opponent(21);
    knull.PunchMax = 100;
    FightMode mode;
    mode.PlayerMode = true;
    mode.FinalFight = c.Final;
    FightState f = StartFight(p, knull, mode);
    ScriptedRandom rng({0, 19, c.Rolled});
    const StrikeResult r = OpponentStrike(f, p, knull, rng);
    EXPECT_TRUE(r.Hit);
    EXPECT_EQ(p.HitPoints, c.Left) << c.Final << " " << c.Rolled;
    EXPECT_EQ(f.PlayerDead, c.Dead) << c.Final << " " << c.Rolled;
  }
}

TEST(CombatRules, OpponentDamageFloorIsOne) {
  PlayerRecord p = Fighter('H', 1);
  MonsterRecord m = Opponent();
  m.Strength = 3;
  m.PunchMax = 1;
  FightState f = StartFight(p, m, {});
  ScriptedRandom rng({0, 19, 0});
  EXPECT_EQ(OpponentStrike(f, p, m, rng).Damage, 1);
  EXPECT_EQ(p.HitPoints, 49);
}

TEST(CombatRules, RunningAwayNeedsDexterityOrADizzyOpponent) {
  const PlayerRecord p = Fighter('H', 1, 15, 15, 12);
  const MonsterRecord m = Opponent();
  struct Case {
    int Roll;
    bool Dizzy, Away;
  } cases[] = {{11, false, true}, {12, false, false}, {19, true, true}};
  for (const Case& c : cases) {
    FightState f = StartFight(p, m, {});
    if (c.Dizzy) f.PlayerHits.Flags[0] = f.PlayerHits.Flags[1] = f.PlayerHits.Flags[2] = true;
    ScriptedRandom rng({c.Roll});
    EXPECT_EQ(TryToRun(f, p, rng), c.Away) << c.Roll;
    EXPECT_EQ(f.RanAway, c.Away);
  }
}

TEST(CombatRules, HiddenSequenceOnlyInOrder) {
  struct Case {
    std::vector<int> Keys;
    bool Zeroes;
  } cases[] = {{{0, 1, 2}, true},    {{0, 0, 1, 2}, false}, {{0, 1, 1, 2}, false},
               {{1, 0, 1, 2}, true}, {{2, 0, 1, 2}, true},  {{0, 2}, false},
               {{0, 1, 2, 2}, true}};
  const HiddenKeys letters;
  for (const Case& c : cases) {
    HiddenSequence sequence(letters.Combat);
    bool zeroed = false;
    for (int which : c.Keys) {
      const bool completed = sequence.Feed(letters.Combat[which]);
      zeroed = zeroed || completed;
    }
    EXPECT_EQ(zeroed, c.Zeroes) << ::testing::PrintToString(c.Keys);
    EXPECT_EQ(sequence.Progress(), 0u) << "the third key always starts over";
  }
}

TEST(CombatRules, ExperienceCapByTier) {
  EXPECT_EQ(ExperienceCap(1), 1000);
  EXPECT_EQ(ExperienceCap(2), 2250);
  EXPECT_EQ(ExperienceCap(3), 4000);
  EXPECT_EQ(ExperienceCap(20), 110250);
}

}  // namespace
}  // namespace skarn
