// The warp: the list of known planets, the nav computer's refusals, the passages, the stages
// and what a jump that meets something costs.
#include "game/starship/warp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/testing/records.h"
#include "game/core/testing/world.h"
#include "game/starship/battle.h"
#include "game/starship/borg.h"

namespace skarn {
namespace {

using testing::GameWorld;

// Aboard a ship of `speed` in orbit around planet `planet`, knowing planets 1 to `known`.
void InOrbit(GameWorld& w, int planet, int known, int speed = 0) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.Docked = 0;
  p.Ship.ShipSpeed = static_cast<std::uint8_t>(speed);
  p.Planet = static_cast<std::uint8_t>(planet);
  for (int k = 1; k <= PlanetCount; ++k) p.KnownPlanet(k) = k <= known;
  w.S().CurrentPlanet = testing::TestPlanet(planet);
}

TEST(Warp, KnownPlanetsStandTwoToARow) {
  GameWorld w;
  InOrbit(w, 1, 3);
  EXPECT_TRUE(w.Play("0\r", Warp));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Known Planets");
  EXPECT_EQ(screen.Row(2), "-------------");
  EXPECT_EQ(screen.Row(4), " <1> World 1                            <2> World 2");
  EXPECT_EQ(screen.Row(5), " <3> World 3");
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_EQ(screen.Row(20), "Warp to which planet, or 0 to quit : 0");
}

TEST(Warp, PlanetsFromTenStandWithoutTheLeadingSpace) {
  GameWorld w;
  InOrbit(w, 1, 10);
  EXPECT_TRUE(w.Play("0\r", Warp));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(8), " <9> World 9                           <10> World 10");
}

TEST(Warp, AfterWinningTheFortressIsLeftOutOfTheList) {
  GameWorld w;
  InOrbit(w, 1, 21);
  w.Player().WonGame = 1;
  EXPECT_TRUE(w.Play("0\r", Warp));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(13), "<19> World 19                          <20> World 20");
  EXPECT_EQ(screen.Row(14), "");
}

TEST(Warp, TheNavComputersRefusalsCostNoJump) {
  struct Case {
    const char* Name;
    const char* Typed;
    bool Won;
    const char* Said;
  } cases[] = {
      {"21 after winning", "21\r", true, "The nav computer was unable to interpret your request."},
      {"22", "22\r", false, "The nav computer was unable to interpret your request."},
      {"x", "x\r", false, "The nav computer was unable to interpret your request."},
      {"empty", "\r", false, "The nav computer was unable to interpret your request."},
      {"negative", "-1\r", false, "The nav computer was unable to interpret your request."},
      {"too big for the field", "70000\r", false,
       "The nav computer was unable to interpret your request."},
      {"here already", "3\r", false, "You are already at that planet."},
      {"not known", "5\r", false, "You do not have the coordinates to that planet yet."},
      {"zero", "0\r", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    InOrbit(w, 3, 4);
    w.Player().WonGame = c.Won;
    w.Play(std::string(c.Typed) + " ", Warp);
    if (c.Said) {
      EXPECT_NE(w.Text().find(std::string("\n") + c.Said + "\n\n[PAUSE]"), std::string::npos);
    } else {
      EXPECT_EQ(w.Text().find("[PAUSE]"), std::string::npos);
    }
    EXPECT_EQ(static_cast<int>(w.Player().JumpsLeft), 5);
    EXPECT_EQ(w.Player().Planet, 3);
  }
}

TEST(Warp, APlanetMissingFromAShortCatalogueIsRefused) {
  GameWorld w;
  InOrbit(w, 1, 3);
  std::vector<PlanetRecord> planets = testing::TestPlanets();
  planets.resize(2);
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(planets));
  w.Play("3\r ", Warp);
  EXPECT_EQ(w.Screen().Row(5), "");  // planet 3 has no record to list
  EXPECT_NE(w.Text().find("The nav computer holds no chart of that planet."), std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().JumpsLeft), 5);
  EXPECT_EQ(w.Player().Planet, 1);
}

TEST(Warp, PassagesLieBetweenTheGroupsOfPlanets) {
  struct Case {
    int From, To;
    const char* Passage;
  } cases[] = {
      {11, 12, " Russo Wormhole "},
      {1, 14, " Russo Wormhole "},
      {12, 11, " Barker Wormhole "},
      {14, 1, " Barker Wormhole "},
      {14, 15, " Skywalker Time Tunnel "},
      {15, 3, " Skywalker Time Tunnel "},
      {1, 21, " Skywalker Time Tunnel "},
      {3, 7, ""},
      {12, 14, ""},
      {15, 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
    EXPECT_EQ(PassageName(c.From, c.To), c.Passage);
  }
}

TEST(Warp, ACourseThroughAPassageWaitsForAKey) {
  GameWorld w;
  InOrbit(w, 11, 12);
  EXPECT_TRUE(w.Play("12\rx", Warp));
  EXPECT_NE(w.Text().find("\nYou lay in a course for the  Russo Wormhole \n\nCourse set.  Hit any "
                          "key to engage.\n"),
            std::string::npos);
  EXPECT_EQ(w.Player().Planet, 12);
}

TEST(Warp, SpeedZeroArrivesWithoutFlashesOrRolls) {
  GameWorld w;
  InOrbit(w, 1, 3, 0);
  w.Rolls({});
  EXPECT_TRUE(w.Play("2\r", Warp));
  EXPECT_EQ(w.Player().Planet, 2);
  EXPECT_EQ(w.S().CurrentPlanet.Name.Str(), "World 2");
  EXPECT_EQ(static_cast<int>(w.Player().JumpsLeft), 4);
  EXPECT_TRUE(w.Player().Ship.Orbiting);
  // A flash clears the screen on a blue, red or green background.
  for (const char* background : {"\x1b[44m", "\x1b[41m", "\x1b[42m", ";44m", ";41m", ";42m"})
    EXPECT_EQ(w.Raw().find(background), std::string::npos) << background;
}

// What the fake hazards were asked, for the test that scripts them.
struct Met {
  std::vector<int> Enemies;
  int Borgs = 0;
  int Fortresses = 0;
  EncounterResult EnemyResult = EncounterResult::EnemyDestroyed;
  BorgResult BorgOutcome = BorgResult::Beaten;
};
Met met;

WarpHazards FakeHazards() {
  return {[](Session&, int k) {
            met.Enemies.push_back(k);
            return met.EnemyResult;
          },
          [](Session&) {
            ++met.Borgs;
            return met.BorgOutcome;
          },
          [](Session&) { ++met.Fortresses; }};
}

TEST(Warp, TheStagesMeetAtMostOneThingAndACutShortJumpStillCounts) {
  struct Case {
    const char* Name;
    int From, To, Speed, Level;
    bool Cloaked;
    std::vector<int> Rolls;  // R(100), one per stage
    EncounterResult EnemyResult;
    BorgResult Borg;
    std::vector<int> Enemies;
    int Borgs;
    int PlanetAfter;
    bool DefeatedBorg;
  } cases[] = {
      {"an enemy at 7 in 100, the lower planet's",
       9,
       5,
       2,
       1,
       false,
       {6, 6},
       EncounterResult::EnemyDestroyed,
       BorgResult::Beaten,
       {5},
       0,
       5,
       false},
      {"the other way meets the same enemy",
       5,
       9,
       1,
       1,
       false,
       {0},
       EncounterResult::EscapedCloaked,
       BorgResult::Beaten,
       {5},
       0,
       9,
       false},
      {"8 in 100 meets nothing",
       5,
       9,
       1,
       1,
       false,
       {7},
       EncounterResult::EnemyDestroyed,
       BorgResult::Beaten,
       {},
       0,
       9,
       false},
      {"fled: back where it started",
       5,
       9,
       3,
       1,
       false,
       {3},
       EncounterResult::Fled,
       BorgResult::Beaten,
       {5},
       0,
       5,
       false},
      {"defeated: back where it started",
       5,
       9,
       2,
       1,
       false,
       {50, 0},
       EncounterResult::ShipDefeated,
       BorgResult::Beaten,
       {5},
       0,
       5,
       false},
      {"a cloaked ship meets nobody",
       5,
       9,
       2,
       9,
       true,
       {0, 65},
       EncounterResult::Fled,
       BorgResult::Lost,
       {},
       0,
       9,
       false},
      {"the Borg above level 6, beaten",
       5,
       9,
       2,
       7,
       false,
       {65, 0},
       EncounterResult::Fled,
       BorgResult::Beaten,
       {},
       1,
       9,
       true},
      {"the Borg win: back where it started",
       5,
       9,
       2,
       7,
       false,
       {65},
       EncounterResult::Fled,
       BorgResult::Lost,
       {},
       1,
       5,
       false},
      {"no Borg at level 6",
       5,
       9,
       1,
       6,
       false,
       {65},
       EncounterResult::Fled,
       BorgResult::Lost,
       {},
       0,
       9,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    met = {};
    met.EnemyResult = c.EnemyResult;
    met.BorgOutcome = c.Borg;
    GameWorld w;
    InOrbit(w, c.From, 21, c.Speed);
    w.Player().Level = static_cast<std::uint8_t>(c.Level);
    w.Player().Ship.Cloaked = c.Cloaked;
    w.Player().KnockedOut = 1;
    w.Rolls(c.Rolls);
    const bool back = w.PlayStayingOn(std::to_string(c.To) + "\r ",
                                      [](Session& s) { WarpWith(s, FakeHazards()); });
    EXPECT_TRUE(back);
    EXPECT_TRUE(w.RolledAll());
    EXPECT_EQ(met.Enemies, c.Enemies);
    EXPECT_EQ(met.Borgs, c.Borgs);
    EXPECT_EQ(w.Player().Planet, c.PlanetAfter);
    EXPECT_EQ(static_cast<bool>(w.Player().DefeatedBorg), c.DefeatedBorg);
    EXPECT_EQ(static_cast<int>(w.Player().JumpsLeft), 4);
    const bool defeated = c.EnemyResult == EncounterResult::ShipDefeated && !c.Enemies.empty();
    EXPECT_EQ(static_cast<bool>(w.Player().KnockedOut), !defeated);
    if (defeated) {
      EXPECT_NE(w.Text().find("Being that your ship is damaged, you return to the planet from "
                              "which you came."),
                std::string::npos);
    }
  }
}

// WARPFLASH OFF: the same stages with the same beats and rolls, drawn as a calm line of dots.
TEST(Warp, WithoutFlashesAJumpRollsAndEndsTheSame) {
  struct Outcome {
    std::vector<int> Enemies;
    int Planet;
    int JumpsLeft;
    bool RolledAll;
    std::string Text;
    std::string Raw;
  };
  const auto jump = [](bool flash) {
    met = {};
    GameWorld w;
    InOrbit(w, 5, 21, 3);
    w.S().WarpFlash = flash;
    w.Rolls({50, 3, 20});  // nothing, an enemy (destroyed), nothing
    EXPECT_TRUE(w.PlayStayingOn("9\r ", [](Session& s) { WarpWith(s, FakeHazards()); }));
    return Outcome{met.Enemies,   w.Player().Planet, w.Player().JumpsLeft,
                   w.RolledAll(), w.Text(),          w.Raw()};
  };
  const Outcome flashing = jump(true);
  const Outcome calm = jump(false);
  EXPECT_TRUE(calm.RolledAll);
  EXPECT_EQ(calm.Enemies, flashing.Enemies);
  EXPECT_EQ(calm.Enemies, std::vector<int>{5});
  EXPECT_EQ(calm.Planet, flashing.Planet);
  EXPECT_EQ(calm.Planet, 9);
  EXPECT_EQ(calm.JumpsLeft, flashing.JumpsLeft);
  for (const char* background : {";44m", ";41m", ";42m"}) {
    EXPECT_NE(flashing.Raw.find(background), std::string::npos) << background;
    EXPECT_EQ(calm.Raw.find(background), std::string::npos) << background;
  }
  // Three beats a stage: two stages on the first line, the last one on the line drawn again
  // after the enemy's screen.
  EXPECT_NE(calm.Text.find("  Warp drive engaged ......  Warp drive engaged ..."),
            std::string::npos)
      << calm.Text;
}

TEST(Warp, TheFlashesAreTheControlFilesChoice) {
  struct Case {
    std::map<std::string, std::string> Settings;
    bool Flash;
    bool Complaint;
  } cases[] = {
      {{}, true, false},
      {{{"WARPFLASH", "OFF"}}, false, false},
      {{{"WARPFLASH", "off"}}, false, false},
      {{{"WARPFLASH", "ON"}}, true, false},
      {{{"WARPFLASH", "SOFT"}}, true, true},
  };
  for (const Case& c : cases) {
    GameWorld w;
    const std::string said = ApplyWarpFlash(w.S(), c.Settings);
    EXPECT_EQ(w.S().WarpFlash, c.Flash);
    EXPECT_EQ(!said.empty(), c.Complaint) << said;
  }
}

TEST(Warp, AHangUpInAWarpStageEndsTheVisitAtOnce) {
  GameWorld w;
  InOrbit(w, 1, 3, 9);
  w.Rolls({50});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(w.Play("2\r", Warp));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  // Still orbiting where the jump began, which is where the next login finds the ship.
  EXPECT_EQ(w.Player().Planet, 1);
  EXPECT_TRUE(w.Player().Ship.Orbiting);
}

TEST(Warp, ReachingPlanet21EntersTheFortress) {
  met = {};
  GameWorld w;
  InOrbit(w, 20, 21, 0);
  EXPECT_TRUE(w.Play("21\r", [](Session& s) { WarpWith(s, FakeHazards()); }));
  EXPECT_EQ(met.Fortresses, 1);
  EXPECT_EQ(w.Player().Planet, 21);
}

TEST(Warp, ADockedShipMustTakeOffFirst) {
  GameWorld w;
  InOrbit(w, 1, 3);
  w.Player().Ship.Orbiting = 0;
  w.Player().Ship.Docked = 1;
  EXPECT_TRUE(w.Play(" ", Warp));
  EXPECT_NE(w.Text().find("  This ship is still docked.  You must take off before you can warp "
                          "to\nanother planet.\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().JumpsLeft), 5);
}

}  // namespace
}  // namespace skarn
