// The Borg: what wins, what the cutting beam takes, the refusals and who meets them at all.
#include "game/starship/borg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/newslog.h"
#include "common/testing/records.h"
#include "game/core/testing/world.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

using testing::GameWorld;
using Cues = std::vector<GameWorld::Cue>;

void AboardMeetingTheBorg(GameWorld& w, int shields) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
  w.Files().ReplaceFile("borg1.ans", "BORG CUBE\r\n");
  w.Files().ReplaceFile("borg2.ans", "BORG IN RETREAT\r\n");
  PlayerRecord& p = w.Player();
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShieldPoints = static_cast<std::int16_t>(shields);
  w.S().CurrentPlanet = testing::TestPlanet(1);
}

// Past the alert and the picture (whose key takes any typed ahead with it), then `keys`.
Cues IntoTheFight(const std::string& keys) {
  return {{"THE BORG!", {}, " "}, {"BORG CUBE", {}, " "}, {"Battle Command : ", {}, keys}};
}

TEST(Borg, PhasersWithTheAdjusterWinAtTheFirstShotWhateverTheShields) {
  GameWorld w;
  AboardMeetingTheBorg(w, 0);
  w.Player().Ship.HasPhaserBanks = w.Player().Ship.HasFrequencyAdjuster = 1;
  w.Rolls({});
  BorgResult result = BorgResult::NothingMet;
  EXPECT_TRUE(w.PlayCued(IntoTheFight("P  "), [&](Session& s) { result = BorgEncounter(s); }));
  EXPECT_EQ(result, BorgResult::Beaten);
  EXPECT_NE(w.Text().find("BORG IN RETREAT"), std::string::npos);
  EXPECT_NE(w.Text().find("Opponent's Shields : 2000000"), std::string::npos);
  EXPECT_NE(w.Text().find("for deep space.  You have won."), std::string::npos);
  EXPECT_NE(News(w).find("10 !Annie defeats the Borg in a great space battle."), std::string::npos);
  EXPECT_FALSE(w.S().BorgFightUnderway);
}

TEST(Borg, PhasersWithoutTheAdjusterOnlyDrawTheBeamAndAHangUpLeavesTheFightUnderway) {
  GameWorld w;
  AboardMeetingTheBorg(w, 2000);
  w.Player().Ship.HasPhaserBanks = 1;
  w.Rolls({799, 0});
  EXPECT_FALSE(w.PlayCued(IntoTheFight("P P "), BorgEncounter));
  EXPECT_EQ(testing::Count(w.Text(), "The Borg have adapted"), 2);
  EXPECT_NE(w.Text().find("The Borg cutting beam nails you for 800 damage."), std::string::npos);
  EXPECT_NE(w.Text().find("Your Shields       : 1199"), std::string::npos);
  EXPECT_TRUE(w.S().BorgFightUnderway);
}

TEST(Borg, TheBeamTakesTheFirstSystemOfTheList) {
  struct Case {
    const char* Name;
    void (*Fit)(ShipBlock&);
    const char* Key;
    const char* Taken;  // nullptr: nothing of interest
    bool (*Kept)(const ShipBlock&);
  } cases[] = {
      {"the WaveMotion Gun alone of gun and turbolasers",
       [](ShipBlock& s) { s.HasWaveMotionGun = s.HasTurbolasers = 1; }, "L", "WaveMotion Gun",
       [](const ShipBlock& s) { return !s.HasWaveMotionGun && s.HasTurbolasers; }},
      {"an engaged cloak before the lasers",
       [](ShipBlock& s) { s.HasCloak = s.Cloaked = s.HasLaserCannons = 1; }, "L", "Cloaking Shield",
       [](const ShipBlock& s) { return !s.HasCloak && !s.Cloaked && s.HasLaserCannons; }},
      {"the adjuster before the torpedoes",
       [](ShipBlock& s) { s.HasFrequencyAdjuster = 1, s.Torpedoes = 4; }, "T", "Frequency Adjuster",
       [](const ShipBlock& s) { return !s.HasFrequencyAdjuster && s.Torpedoes == 4; }},
      {"the computer before the astrofighters",
       [](ShipBlock& s) { s.HasComputer = 1, s.Astrofighters = 3; }, "A", "Ship Computer",
       [](const ShipBlock& s) { return !s.HasComputer && s.Astrofighters == 3; }},
      {"nothing aboard", [](ShipBlock&) {}, "Q", nullptr, [](const ShipBlock&) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    AboardMeetingTheBorg(w, 1);
    c.Fit(w.Player().Ship);
    w.Rolls({0});
    BorgResult result = BorgResult::NothingMet;
    EXPECT_TRUE(w.PlayCued(IntoTheFight(std::string(c.Key) + "     "),
                           [&](Session& s) { result = BorgEncounter(s); }));
    EXPECT_EQ(result, BorgResult::Lost);
    const std::string text = w.Text();
    if (c.Taken) {
      EXPECT_NE(text.find(std::string("The Borg Assimilate: ") + c.Taken + "\n"),
                std::string::npos);
    } else {
      EXPECT_NE(text.find("  Luckily for you, it appears that this ship does not have anything"),
                std::string::npos);
    }
    EXPECT_TRUE(c.Kept(w.Player().Ship));
    EXPECT_EQ(w.Player().Ship.ShieldPoints, 0);
    EXPECT_NE(News(w).find("10 !Annie is defeated by the Borg in a great space battle."),
              std::string::npos);
    EXPECT_FALSE(w.S().BorgFightUnderway);
  }
}

TEST(Borg, RunningOrSurrenderingDrawsTheBeamOnlyWhenUnarmed) {
  struct Case {
    const char* Name;
    bool Armed;
    const char* Key;
    const char* Quote;
  } cases[] = {
      {"armed runs", true, "Q", " \"Resistence is futile.  You will become one with the Borg.\" "},
      {"armed surrenders", true, "S",
       " \"Resistence is futile.  Your ship will be assimilated.\" "},
      {"unarmed runs", false, "Q",
       " \"Resistence is futile.  You will become one with the Borg.\" "},
      {"unarmed surrenders", false, "S",
       " \"Resistence is futile.  Your ship will be assimilated.\" "},
      {"armed cloaks", true, "C",
       " \"Resistence is futile.  You will become one with the Borg.\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    AboardMeetingTheBorg(w, 500);
    w.Player().Ship.HasLaserCannons = c.Armed;
    w.Player().Ship.HasCloak = 1;
    w.Rolls(c.Armed ? std::vector<int>{} : std::vector<int>{9});
    EXPECT_FALSE(w.PlayCued(IntoTheFight(std::string(c.Key) + "  "), BorgEncounter));
    EXPECT_NE(w.Text().find(c.Quote), std::string::npos);
    EXPECT_EQ(w.Text().find("cutting beam") != std::string::npos, !c.Armed);
    EXPECT_EQ(w.Player().Ship.ShieldPoints, c.Armed ? 500 : 490);
    EXPECT_TRUE(w.RolledAll());
  }
}

TEST(Borg, OnlyAboveLevelSixDoesTheSixtySixthRollBringThem) {
  struct Case {
    const char* Name;
    int Level;
    bool Met;
  } cases[] = {{"level 6", 6, false}, {"level 7", 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    AboardMeetingTheBorg(w, 100);
    PlayerRecord& p = w.Player();
    p.Level = static_cast<std::uint8_t>(c.Level);
    p.Ship.ShipSpeed = 1;
    p.Ship.HasPhaserBanks = p.Ship.HasFrequencyAdjuster = 1;
    p.KnownPlanet(1) = p.KnownPlanet(2) = 1;
    w.Rolls({65});
    Cues cues{{"quit : ", {}, "2\r"}};
    if (c.Met) {
      const Cues fight = IntoTheFight("P  ");
      cues.insert(cues.end(), fight.begin(), fight.end());
    }
    EXPECT_TRUE(w.PlayCued(cues, [](Session& s) { WarpWith(s, GameHazards()); }));
    EXPECT_EQ(w.Text().find("THE BORG!") != std::string::npos, c.Met);
    EXPECT_EQ(static_cast<bool>(p.DefeatedBorg), c.Met);
    EXPECT_EQ(p.Planet, 2);
  }
}

}  // namespace
}  // namespace skarn
