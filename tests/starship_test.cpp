// The starship in the real game with the shipped catalogues: a ship bought and named, boarded,
// flown to a known planet and landed; a caller who hangs up in warp finds the bridge at the next
// login.
#include <chrono>

#include "common/users.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

using skarn::testing::TestPlayer;
using namespace std::chrono_literals;

class Starship : public GameTest {
 protected:
  void Store(const PlayerRecord& p) {
    skarn::testing::StorePlayers(dir.path(), {p});
    dir.Write("misc.dat", "2026\r\n12\r\n22\r\n");
  }

  std::unique_ptr<Terminal> Enter() {
    auto t = Caller("Ann Lee", 1, "", {{"SKARNOTH_NOW", "2026-12-22T13:40:00"}});
    PassTitle(*t);
    ToMainMenu(*t);
    return t;
  }

  std::string PlanetName(int n) const {
    return skarn::LoadPlanet(skarn::GameDir(dir.path()), n).Planet.Name.Str();
  }

  static void Key(Terminal& t, std::string_view keys, std::string_view then) {
    t.Send(keys);
    ASSERT_TRUE(t.WaitFor(then)) << keys << " then " << then << "\n" << t.Screen();
  }
};

TEST_F(Starship, BuyNameBoardTakeOffWarpAndLand) {
  PlayerRecord p = TestPlayer();
  p.Credits = 1000;
  p.KnownPlanet(2) = 1;
  Store(p);
  auto t = Enter();
  Key(*t, "s", "Your Command :");
  Key(*t, "b", "Buy which ship? (0 Quits) :");
  Key(*t, "1", "Are you sure you want to buy the Dart Skiff? [Y/N] :");
  Key(*t, "y", "What is this ship's name? :");
  t->Type("nova   \r");
  ASSERT_TRUE(t->WaitFor("Are you happy with the name Nova? [Y/N] :"));
  Key(*t, "y", "Your Command :");
  Key(*t, "q", "Your Command :");

  Key(*t, "d", "is no place quite like your ship.");
  Key(*t, " ", "Main Bridge");
  ASSERT_TRUE(t->WaitFor("[T] Take Off"));
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Key(*t, "t", "around " + PlanetName(1) + ".");
  Key(*t, " ", "[W] Warp To Another Planet");
  Key(*t, "w", "Warp to which planet, or 0 to quit :");
  EXPECT_NE(t->Screen().find("<2> " + PlanetName(2)), std::string::npos) << t->Screen();
  t->Type("2\r");
  // Nine warp stages of three flashes: a little over five seconds.
  ASSERT_TRUE(t->WaitFor("Main Bridge", 15s));
  Key(*t, "s", "Orbiting " + PlanetName(2));
  EXPECT_EQ(t->TextAt(7, 17, 4), "Nova");
  Key(*t, " ", "[L] Land On Planet");
  Key(*t, "l", "rest.");
  Key(*t, " ", "[Q] Exit Your Ship");
  Key(*t, "q", "Your Command :");
  Quit(*t);

  const PlayerRecord after = Players().at(0);
  EXPECT_TRUE(after.HasShip);
  EXPECT_EQ(after.Ship.ShipName.Str(), "Nova");
  EXPECT_EQ(after.Ship.ShipModel.Str(), "Dart Skiff");
  EXPECT_EQ(static_cast<int>(after.Credits), 500);
  EXPECT_EQ(after.Planet, 2);
  EXPECT_EQ(static_cast<int>(after.JumpsLeft), 4);
  EXPECT_TRUE(after.Ship.Docked);
  EXPECT_FALSE(after.Ship.Orbiting);
  EXPECT_FALSE(after.InStarship);
}

TEST_F(Starship, AHangUpInWarpLeavesTheShipInOrbitAndTheNextLoginOnTheBridge) {
  PlayerRecord p = TestPlayer();
  p.KnownPlanet(2) = 1;
  p.HasShip = p.InStarship = 1;
  p.Ship.ShipName.Set("Nova");
  p.Ship.ShipModel.Set("Dart Skiff");
  p.Ship.ShipClass = 'A';
  p.Ship.ShipSpeed = 9;
  p.Ship.Orbiting = 1;
  Store(p);
  {
    auto t = Enter();
    ASSERT_NE(t->Screen().find("Main Bridge"), std::string::npos) << t->Screen();
    Key(*t, "w", "Warp to which planet, or 0 to quit :");
    t->Type("2\r");
    t->PumpFor(300ms);  // into the first warp stage
    const auto hungUp = std::chrono::steady_clock::now();
    t->HangUp();
    ASSERT_TRUE(t->WaitExit().has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - hungUp, 1s);
  }
  const PlayerRecord left = Players().at(0);
  EXPECT_TRUE(left.InStarship);
  EXPECT_TRUE(left.Ship.Orbiting);
  EXPECT_EQ(left.Planet, 1);
  EXPECT_FALSE(left.Online);

  auto t = Enter();
  ASSERT_NE(t->Screen().find("Main Bridge"), std::string::npos) << t->Screen();
  ASSERT_NE(t->Screen().find("[Q] Quit Game In Orbit"), std::string::npos);
  Key(*t, "q", "Are you sure you want to quit while in orbit? [Y/N] :");
  t->Send("y");
  ASSERT_TRUE(t->WaitForRaw("One moment..."));
  ASSERT_TRUE(t->WaitExit().has_value());
  const PlayerRecord after = Players().at(0);
  EXPECT_TRUE(after.InStarship);
  EXPECT_TRUE(after.Ship.Orbiting);
}

TEST_F(Starship, FromPlanet20ThroughTheFortressToTheHeroesList) {
  PlayerRecord p = TestPlayer();
  p.Level = 21;
  p.Strength = p.Dexterity = p.Agility = 18;
  p.MaxHitPoints = p.HitPoints = 400;
  p.ExpertMode = 1;
  p.Planet = 20;
  for (int k = 1; k <= 21; ++k) p.KnownPlanet(k) = 1;
  p.HasShip = p.InStarship = 1;
  p.Ship.ShipName.Set("Dawnbreaker");
  p.Ship.ShipModel.Set("Star Dreadnought");
  p.Ship.ShipClass = 'H';
  p.Ship.ShipSpeed = 2;
  p.Ship.Orbiting = 1;
  // Cloaked, so no raider comes out of the warp on the way.
  p.Ship.HasCloak = p.Ship.Cloaked = 1;
  p.Ship.HasWaveMotionGun = p.Ship.HasTurbolasers = p.Ship.HasPhaserBanks = 1;
  p.Ship.HasFrequencyAdjuster = p.Ship.HasComputer = 1;
  p.Ship.Torpedoes = 10;
  p.Ship.ShieldPoints = p.Ship.MaxShieldPoints = 5000;
  p.JumpsLeft = 3;
  Store(p);
  auto t = Enter();
  ASSERT_NE(t->Screen().find("Main Bridge"), std::string::npos) << t->Screen();
  Key(*t, "w", "Warp to which planet, or 0 to quit :");
  t->Type("21\r");
  ASSERT_TRUE(t->WaitFor("Prepare to engage.... The Skarnoth", 15s));
  Key(*t, " ", "Hit a key to begin the sequence.");
  t->Send(" ");
  ASSERT_TRUE(t->WaitForRaw("1 0 ", 10s));
  t->Send("x");
  ASSERT_TRUE(t->WaitFor("YOU NAILED IT!!!  THE DEFENSE SHIELD IS DOWN!!")) << t->Screen();
  t->Send(" ");
  ASSERT_TRUE(t->WaitForAt(24, 1, "[PAUSE]"));  // under win.dat
  Key(*t, " ", "got this far and blew it here!");
  t->Send(" ");
  // One punch at a time until the black rage ends it.
  bool won = false;
  for (int round = 0; round < 100 && !won; ++round) {
    const std::size_t from = t->RawOutput().size();
    t->Send("p");
    for (int look = 0; look < 100; ++look) {
      t->PumpFor(30ms);
      const std::string_view since = std::string_view(t->RawOutput()).substr(from);
      if (since.find("You won ") != std::string_view::npos) {
        won = true;
        break;
      }
      if (since.find("R, X, ?") != std::string_view::npos) break;
    }
  }
  ASSERT_TRUE(won) << t->Screen();
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  Key(*t, " ", " CONGRATULATIONS!! ");
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Main Bridge"));
  Key(*t, "s", "Orbiting " + PlanetName(1));
  Key(*t, " ", "[L] Land On Planet");
  Key(*t, "l", "rest.");
  Key(*t, " ", "[Q] Exit Your Ship");
  Key(*t, "q", "Your Command :");
  Key(*t, "h", "Your Command :");
  Key(*t, "h", "Galactic Heros");
  EXPECT_NE(t->Screen().find("ANNIE"), std::string::npos) << t->Screen();
  EXPECT_NE(t->Screen().find("Race Played : Human"), std::string::npos) << t->Screen();
  Key(*t, " ", "Your Command :");
  Key(*t, "q", "Your Command :");
  Quit(*t);
  const PlayerRecord after = Players().at(0);
  EXPECT_TRUE(after.WonGame);
  EXPECT_EQ(after.Planet, 1);
  EXPECT_EQ(static_cast<int>(after.JumpsLeft), 2);
  EXPECT_EQ(dir.Read("heros.dat").substr(0, 52),
            "12 !                                Galactic Heros\r\n");
}

}  // namespace
}  // namespace gametest
