// The bridge: its menu by the ship's state, and the scanners' list of ships in the area.
#include "game/starship/bridge.h"

#include <gtest/gtest.h>

#include "common/testing/records.h"
#include "game/core/testing/world.h"
#include "game/starship/scanners.h"

namespace skarn {
namespace {

using testing::GameWorld;

PlayerRecord Orbiter(int i, int planet = 1) {
  PlayerRecord p = testing::TestPlayer(
      {.First = "Other", .Last = std::to_string(i), .Alias = "Captain" + std::to_string(i)});
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShipName.Set("Ship" + std::to_string(i));
  p.Ship.ShipModel.Set("Dart Skiff");
  p.Planet = static_cast<std::uint8_t>(planet);
  return p;
}

TEST(Bridge, TheMenuShowsWhatTheShipsStateAllows) {
  struct Case {
    const char* Name;
    bool Docked, Computer;
    const char* Shown;
    const char* Hidden;
  } cases[] = {
      {"docked", true, false, "[T] Take Off\n[Q] Exit Your Ship\n", "[W]"},
      {"orbiting with a computer", false, true,
       "[C] Computer\n[S] Ship Statistics\n[P] Page Another Player\n[O] Who Is Online\n"
       "[B] Scanners\n[R] Red Alert\n[L] Land On Planet\n[W] Warp To Another Planet\n"
       "[Q] Quit Game In Orbit\n",
       "[T]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.HasShip = p.InStarship = 1;
    p.Ship.Docked = c.Docked;
    p.Ship.Orbiting = !c.Docked;
    p.Ship.HasComputer = c.Computer;
    w.Play("?", BridgeMenu);
    EXPECT_NE(w.Text().find(c.Shown), std::string::npos) << w.Text();
    EXPECT_EQ(w.Text().find(c.Hidden), std::string::npos);
  }
}

TEST(Bridge, TheComputersMailIsTheMailMenuOnTheShipsScreen) {
  GameWorld w;
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.HasComputer = 1;
  EXPECT_TRUE(w.Play("MQQ", ShipComputer));
  EXPECT_NE(w.Text().find("You mail box is : EMPTY"), std::string::npos) << w.Text();
  EXPECT_EQ(*w.Files().ReadFile("messages.dat"), "0\r\n0\r\n");
}

TEST(Bridge, TheExitLeavesTheShipConsistent) {
  struct Case {
    const char* Name;
    bool Borg, Docked, Orbiting;
    int ShieldsAfter;
    bool OrbitingAfter;
  } cases[] = {
      {"a Borg fight left half-way", true, false, true, 0, true},
      {"caught in warp", false, false, false, 40, true},
      {"docked", false, true, false, 40, false},
      {"in orbit", false, false, true, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.HasShip = p.InStarship = 1;
    p.Ship.Docked = c.Docked;
    p.Ship.Orbiting = c.Orbiting;
    p.Ship.ShieldPoints = 40;
    w.S().BorgFightUnderway = c.Borg;
    SecureShipAtExit(w.S());
    EXPECT_EQ(p.Ship.ShieldPoints, c.ShieldsAfter);
    EXPECT_EQ(p.Ship.Orbiting != 0, c.OrbitingAfter);
  }
}

TEST(Bridge, NineteenShipsFillAPageAndLeaveAnEmptyOne) {
  GameWorld w;
  std::vector<PlayerRecord> players{w.Player()};
  for (int i = 1; i <= 19; ++i) players.push_back(Orbiter(i));
  PlayerRecord cloaked = Orbiter(20);
  cloaked.Ship.Cloaked = 1;
  players.push_back(cloaked);
  players.push_back(Orbiter(21, 2));
  testing::StorePlayers(w.Files(), players);
  w.Player().Ship.Orbiting = 1;
  EXPECT_TRUE(w.Play("s  ", Scanners));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Ship19"), std::string::npos);
  EXPECT_EQ(text.find("Ship20"), std::string::npos);
  EXPECT_EQ(text.find("Ship21"), std::string::npos);
  EXPECT_EQ(testing::Count(text, "[PAUSE]"), 2);
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Ships In This Area          Captain           Ship Type");
  EXPECT_EQ(screen.Row(4), "Scanners show no other ship activity around this planet.");
}

TEST(Bridge, RedAlertOnADockedShipDoesNothing) {
  GameWorld w;
  w.Player().Ship.Docked = 1;
  w.Player().KnockedOut = 1;
  EXPECT_TRUE(w.Play("", AttackOrbitingShip));
  EXPECT_EQ(w.Text(), "");
  EXPECT_TRUE(w.Player().KnockedOut);
}

}  // namespace
}  // namespace skarn
