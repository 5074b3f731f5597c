// The first day of a new character of every race against the shipped catalogues: the cheapest
// weapon is within the starting credits, and with it the first planet's street opponents are
// beaten from full hitpoints, fight after fight, by the real combat rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/gamefiles.h"
#include "common/random.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/users.h"
#include "game/core/combat.h"
#include "game/core/creation.h"
#include "tests/harness/harness.h"

namespace {

// Builds one game directory, loads its weapons, its monsters and the monster tier of planet 1, and
// shares them read-only between the cases of every race. Each case makes its own fresh character:
// one test compares prices, the other hands over the cheapest weapon and plays 400 fights against
// each monster of the tier. The fights call the combat functions directly, with no terminal and no
// game program, and draw from a generator with a fixed seed.
struct Shipped {
  harness::TempDir dir;
  std::vector<WeaponRecord> Weapons;
  std::vector<MonsterRecord> Monsters;
  int FirstTier = 0;
};

const Shipped& Catalogues() {
  // Built on the first call and kept until the process ends, so the references handed out stay
  // valid through all cases.
  static Shipped* shipped = [] {
    auto* s = new Shipped;
    // EXPECT, since a fatal ASSERT needs a function that returns void and this one returns a
    // pointer.
    EXPECT_TRUE(harness::BuildGameDir(s->dir.path()));
    const skarn::GameDir files(s->dir.path());
    s->Weapons = skarn::LoadCatalogue<WeaponRecord>(files, WeaponsFileName);
    s->Monsters = skarn::LoadCatalogue<MonsterRecord>(files, MonstersFileName);
    s->FirstTier = skarn::LoadPlanet(files, 1).Planet.MonsterTier;
    return s;
  }();
  return *shipped;
}

PlayerRecord NewCharacter(char race) {
  PlayerRecord p{};
  p.Race = race;
  skarn::SetStartingValues(p, skarn::DefaultSettings(), false);
  return p;
}

// The list must not be empty, because min_element would then return end(). Among equal prices the
// first entry is taken.
const WeaponRecord& Cheapest(const std::vector<WeaponRecord>& weapons) {
  return *std::min_element(
      weapons.begin(), weapons.end(),
      [](const WeaponRecord& a, const WeaponRecord& b) { return a.WeaponCost < b.WeaponCost; });
}

// One street fight from full hitpoints, striking with the weapon every round: true when won.
bool WinsWithWeapon(PlayerRecord p, MonsterRecord m, skarn::Random& rng) {
  // The player and the monster came in by value, so wounds from one fight never reach the next.
  skarn::FightState f = skarn::StartFight(p, m, {});
  // The cap ends a fight that neither side can finish; with the opponent still alive it counts as
  // not won.
  for (int round = 0; round < 500 && !f.Over(); ++round) {
    if (!f.PlayerDizzy()) skarn::PlayerStrike(f, p, m, skarn::Strike::Weapon, rng);
    if (!f.OpponentDizzy() && !f.OpponentDead) skarn::OpponentStrike(f, p, m, rng);
  }
  return f.OpponentDead && !f.PlayerDead;
}

struct RaceCase {
  char Race;
  const char* Name;
};

// Names each case after its race in the test list, so the names must be unique and hold only
// letters, digits or underscores.
std::string RaceName(const ::testing::TestParamInfo<RaceCase>& race) { return race.param.Name; }

class FirstDay : public ::testing::TestWithParam<RaceCase> {};

TEST_P(FirstDay, TheCheapestWeaponIsWithinTheStartingCredits) {
  const PlayerRecord p = NewCharacter(GetParam().Race);
  ASSERT_FALSE(Catalogues().Weapons.empty());
  const WeaponRecord& knife = Cheapest(Catalogues().Weapons);
  EXPECT_LE(knife.WeaponCost, p.Credits) << GetParam().Name << " starts with " << p.Credits << ", "
                                         << knife.WeaponName.Str() << " costs " << knife.WeaponCost;
}

TEST_P(FirstDay, TheFirstTiersOpponentsFallToTheCheapestWeapon) {
  PlayerRecord p = NewCharacter(GetParam().Race);
  const WeaponRecord& knife = Cheapest(Catalogues().Weapons);
  p.Weapon = knife;
  p.Credits -= knife.WeaponCost;
  const auto& monsters = Catalogues().Monsters;
  // Tiers count from 1 and lie one after another: tier 1 starts at index 0, tier 2 at
  // MonstersPerTier.
  const int first = (Catalogues().FirstTier - 1) * MonstersPerTier;
  ASSERT_GE(static_cast<int>(monsters.size()), first + MonstersPerTier);
  // One generator serves all fights of a race, so changing the number or order of fights changes
  // the outcomes after that point.
  skarn::SeededRandom rng(20);
  constexpr int kFights = 400;
  for (int k = 0; k < MonstersPerTier; ++k) {
    const MonsterRecord& m = monsters[static_cast<std::size_t>(first + k)];
    int won = 0;
    for (int i = 0; i < kFights; ++i) won += WinsWithWeapon(p, m, rng) ? 1 : 0;
    // The four a beginner meets are won almost always, the rest (from 150 experience) mostly.
    const int needed = k < 4 ? kFights * 9 / 10 : kFights * 3 / 4;
    // Out of 400 fights the first four monsters need 360 wins each, the others 300.
    EXPECT_GE(won, needed) << GetParam().Name << " with " << knife.WeaponName.Str() << " against "
                           << m.Name.Str() << ": " << won << " of " << kFights;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRace, FirstDay,
                         ::testing::Values(RaceCase{'H', "Human"}, RaceCase{'K', "Klingon"},
                                           RaceCase{'F', "Ferrengi"}, RaceCase{'R', "Romulan"},
                                           RaceCase{'C', "Cardassian"}, RaceCase{'V', "Vulcan"}),
                         RaceName);

}  // namespace
