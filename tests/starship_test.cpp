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

}  // namespace
}  // namespace gametest
