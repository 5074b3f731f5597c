// The Fortress of Darkness: the WaveMotion Gun's countdown against keys at chosen moments, the
// ship thrown to another planet, and the heroes list.
#include "game/starship/fortress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "common/testing/records.h"
#include "game/core/testing/world.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using testing::GameWorld;
using Cues = std::vector<GameWorld::Cue>;

void AtPlanet20(GameWorld& w, bool gun) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShipSpeed = 0;
  p.Ship.ShieldPoints = 900;
  p.Ship.HasWaveMotionGun = gun;
  p.Planet = 20;
  p.JumpsLeft = 3;
  for (int k = 1; k <= PlanetCount; ++k) p.KnownPlanet(k) = 1;
  w.S().CurrentPlanet = testing::TestPlanet(20);
}

TEST(WaveMotionGun, TheShotHitsOnlyWhileZeroStands) {
  struct Case {
    const char* Name;
    Cues Keys;
    bool Hit;
    const char* LastNumber;  // the count as it stopped on the screen
  } cases[] = {
      {"a key while 0 stands", {{"1 0 ", 40ms, "x"}}, true, "1 0 "},
      {"a key while 1 stands", {{"2 1 ", 40ms, "x"}}, false, "2 1 "},
      {"a key typed before the count", {{"", 0ms, "x"}}, false, "20 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    bool hit = !c.Hit;
    EXPECT_TRUE(w.PlayCued(c.Keys, [&](Session& s) { hit = WaveMotionShot(s); }));
    EXPECT_EQ(hit, c.Hit);
    const std::string text = w.Text();
    EXPECT_TRUE(text.ends_with(c.LastNumber)) << text;
  }
}

TEST(WaveMotionGun, NoKeyRunsTheCountOutAndMissesWithoutSpinning) {
  GameWorld w;
  bool hit = true;
  const auto wall = std::chrono::steady_clock::now();
  const std::clock_t cpu = std::clock();
  EXPECT_TRUE(w.PlayCued(
      {}, [&](Session& s) { hit = WaveMotionShot(s); }, 30s));
  const double cpuSeconds = static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  EXPECT_FALSE(hit);
  EXPECT_GE(std::chrono::steady_clock::now() - wall, 4200ms);
  EXPECT_LT(cpuSeconds, 0.5);
  EXPECT_TRUE(w.Text().ends_with("2 1 0 "));
}

TEST(Fortress, WithoutTheGunTheShipIsThrownElsewhereWithItsShields) {
  GameWorld w;
  AtPlanet20(w, false);
  w.Rolls({6});
  EXPECT_TRUE(w.Play("21\r  ", Warp));
  EXPECT_NE(w.Text().find("Prepare to engage.... The Skarnoth"), std::string::npos);
  EXPECT_NE(w.Text().find("location.  Wierd."), std::string::npos);
  EXPECT_EQ(w.Player().Planet, 7);
  EXPECT_EQ(w.S().CurrentPlanet.Number, 7);
  EXPECT_EQ(w.Player().Ship.ShieldPoints, 900);
  EXPECT_EQ(w.Player().JumpsLeft, 2);
}

TEST(Fortress, AMissLeavesTheShipWithoutShieldsOnARandomPlanet) {
  GameWorld w;
  AtPlanet20(w, true);
  w.Rolls({19});
  EXPECT_TRUE(w.PlayCued({{"quit : ", 0ms, "21\r"},
                          {"The Skarnoth", 0ms, " "},
                          {"begin the sequence.", 0ms, " "},
                          {"2 1 ", 40ms, "x"},
                          {"another part of the universe.", 0ms, " "}},
                         Warp));
  EXPECT_NE(w.Text().find("YOU MISSED!!!"), std::string::npos);
  EXPECT_EQ(w.Player().Planet, 20);
  EXPECT_EQ(w.Player().Ship.ShieldPoints, 0);
  EXPECT_TRUE(w.Player().Ship.HasWaveMotionGun);
  EXPECT_EQ(w.Player().JumpsLeft, 2);
  EXPECT_FALSE(w.Player().WonGame);
}

TEST(Fortress, AHangUpBeforeTheWinLeavesTheShipWhereItCameFrom) {
  GameWorld w;
  AtPlanet20(w, true);
  w.Rolls({});
  EXPECT_FALSE(w.PlayCued({{"quit : ", 0ms, "21\r"}, {"The Skarnoth", 0ms, " "}}, Warp));
  EXPECT_EQ(w.Player().Planet, 20);
  EXPECT_EQ(w.S().CurrentPlanet.Number, 20);
  EXPECT_EQ(w.Player().JumpsLeft, 2);
  EXPECT_FALSE(w.Player().WonGame);
}

TEST(GalacticHeroes, TheFirstWinnerWritesTheHeadingAndTheSecondFollows) {
  GameWorld w(MakeDateTime(2027, 3, 4, 10, 0));
  w.S().Today = w.S().Clk.Now();
  PlayerRecord& p = w.Player();
  p.Wins = 12;
  p.Losses = 3;
  p.Race = 'F';
  AddGalacticHero(w.S());
  p.Alias.Set("Zed");
  p.Race = 'V';
  p.Wins = 1;
  p.Losses = 0;
  AddGalacticHero(w.S());
  EXPECT_EQ(*w.Files().ReadFile("heros.dat"),
            "12 !                                Galactic Heros\r\n"
            "15 !                                --------------\r\n"
            "\r\n"
            "10 ! ANNIE\r\n"
            "15 ! Date: 3/4/2027\r\n"
            "14 ! Wins: 12   Losses: 3\r\n"
            "15 ! Race Played : Ferrengi\r\n"
            "11 ! --------------------------------------------------\r\n"
            "10 ! ZED\r\n"
            "15 ! Date: 3/4/2027\r\n"
            "14 ! Wins: 1   Losses: 0\r\n"
            "15 ! Race Played : Vulcan\r\n"
            "11 ! --------------------------------------------------\r\n");
}

}  // namespace
}  // namespace skarn
