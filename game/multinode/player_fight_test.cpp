// A fight against another player's record: the defender as the combat engine's opponent.
#include "game/multinode/player_fight.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/records.h"
#include "game/core/combat.h"

namespace skarn {
namespace {

using testing::TestPlayer;

PlayerRecord Defender(const std::string& alias) {
  PlayerRecord p = TestPlayer({.First = "Def", .Last = alias, .Alias = alias, .Sex = 'M'});
  p.Credits = 300;
  return p;
}

TEST(AttackRoom, TheDefenderFightsAsItsRecordSays) {
  struct Case {
    const char* Name;
    char Race;
    int Level, Strength;
    const char* Weapon;
    int Damage, Multiplier, Experience;
    int Punch, Kick, Special;
    const char* WeaponShown;
    int WeaponMax, Award;
  } cases[] = {
      {"strong veteran", 'K', 21, 18, "Phaser", 20, 3, 350, 3, 4, 21 * 20, "Phaser", 60, 14},
      {"unarmed beginner", 'F', 1, 12, "None", 0, 0, 24, 2, 2, 25, "big foot", 0, 0},
      {"middling", 'H', 5, 16, "Knife", 5, 2, 1000, 2, 3, 5 * 17, "Knife", 10, 40},
      {"seventeen", 'V', 2, 17, "None", 0, 0, 0, 3, 3, 34, "big foot", 0, 0},
  };
  for (const Case& c : cases) {
    PlayerRecord d = Defender("Bob");
    d.Race = c.Race;
    d.Level = static_cast<std::uint8_t>(c.Level);
    d.Strength = static_cast<std::uint8_t>(c.Strength);
    d.Weapon.WeaponName.Set(c.Weapon);
    d.Weapon.WeaponDamage = static_cast<std::uint8_t>(c.Damage);
    d.Weapon.WeaponMultiplier = static_cast<std::uint8_t>(c.Multiplier);
    d.Experience = c.Experience;
    d.HitPoints = 5;
    d.MaxHitPoints = 44;
    d.Armor.ArmorClass = -3;
    const MonsterRecord m = DefenderAsOpponent(d);
    EXPECT_EQ(m.Name.View(), "Bob") << c.Name;
    EXPECT_EQ(m.PunchMax, c.Punch) << c.Name;
    EXPECT_EQ(m.KickMax, c.Kick) << c.Name;
    EXPECT_EQ(m.SpecialMax, c.Special) << c.Name;
    EXPECT_EQ(m.SpecialName.View(), SpecialMoveName(c.Race)) << c.Name;
    EXPECT_EQ(m.WeaponName.View(), c.WeaponShown) << c.Name;
    EXPECT_EQ(m.WeaponMax, c.WeaponMax) << c.Name;
    EXPECT_EQ(m.ExperienceAward, c.Award) << c.Name;
    EXPECT_EQ(m.HitPoints, 44) << "a wounded defender fights at full strength";
    EXPECT_EQ(m.ArmorClass, -3);
    EXPECT_EQ(m.Credits, 300);
    EXPECT_EQ(m.Level, c.Level);
    EXPECT_EQ(m.Race, c.Race);
  }
}

}  // namespace
}  // namespace skarn
