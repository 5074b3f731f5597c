// The street-fight offer: who is offered, what it costs, and where the opponent comes from.
#include "game/city/street.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/errors.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

// Thirty opponents, "Opponent 0" to "Opponent 29": three tiers of ten.
void WriteMonsters(GameWorld& w) {
  std::vector<MonsterRecord> monsters;
  for (int i = 0; i < 30; ++i) {
    MonsterRecord m;
    std::memset(&m, 0, sizeof m);
    m.Name.Set("Opponent " + std::to_string(i));
    m.Credits = 10 + i;
    m.HitPoints = 20;
    m.Level = 1;
    m.Race = 'H';
    monsters.push_back(m);
  }
  w.Files().ReplaceFile(MonstersFileName, testing::RecordBytes(monsters));
}

TEST(StreetFight, NobodyIsInterestedWithNoFightsLeft) {
  GameWorld w;
  w.Player().StreetFightsLeft = 0;
  w.Rolls({});
  EXPECT_TRUE(w.Play(" ", OfferStreetFight));
  EXPECT_NE(
      w.Text().find(
          "Nobody seems to be interested.  Perhaps you should try again tomorrow.\n\n[PAUSE]"),
      std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().StreetFightsLeft), 0);
}

TEST(StreetFight, BeginnersMeetTheFirstFourOfTheirTier) {
  struct Case {
    int Experience, Tier, Roll;
    const char* Shown;
  } cases[] = {{149, 2, 3, "Opponent: Opponent 13\n"},
               {150, 2, 9, "Opponent: Opponent 19\n"},
               {0, 1, 0, "Opponent: Opponent 0\n"},
               {5000, 3, 9, "Opponent: Opponent 29\n"}};
  for (const Case& c : cases) {
    GameWorld w;
    WriteMonsters(w);
    w.Player().Experience = c.Experience;
    w.S().CurrentPlanet.MonsterTier = static_cast<std::uint8_t>(c.Tier);
    // ScriptedRandom refuses a roll outside the range asked for: 3 fits R(4), 9 only R(10).
    w.Rolls({c.Roll});
    EXPECT_TRUE(w.Play("N", OfferStreetFight));
    EXPECT_NE(w.Text().find(c.Shown), std::string::npos) << w.Text();
  }
  GameWorld beginner;
  WriteMonsters(beginner);
  beginner.Player().Experience = 149;
  beginner.Rolls({4});
  EXPECT_THROW(beginner.Play("N", OfferStreetFight), std::logic_error);
}

TEST(StreetFight, TheOfferSpendsAFightTakenOrNot) {
  for (const char* answer : {"N", "Y"}) {
    GameWorld w;
    WriteMonsters(w);
    w.Rolls({1});
    std::optional<MonsterRecord> taken;
    EXPECT_TRUE(w.Play(answer, [&](Session& s) { taken = StreetFightOffer(s); }));
    EXPECT_EQ(static_cast<int>(w.Player().StreetFightsLeft), 14) << answer;
    EXPECT_EQ(taken.has_value(), answer[0] == 'Y');
    const std::string text = w.Text();
    EXPECT_NE(text.find("  You check around the city, looking for an opportunity.  After a while,\n"
                        "a dark man approaches you and hands you a datapad.  It reads:\n\n"
                        "Opponent: Opponent 1\nWinner Receives: 11 credits.\n\n"
                        "You are unarmed!  Buy a weapon at Weapons World before you fight.\n\n"
                        "Accept this fight? [Y/N] : " +
                        std::string(answer) + "\n"),
              std::string::npos)
        << text;
  }
}

TEST(StreetFight, OnlyAnUnarmedPlayerIsToldToBuyAWeaponFirst) {
  const std::string hint = "You are unarmed!  Buy a weapon at Weapons World before you fight.";
  for (const char* weapon : {"None", "Plasteel Knife"}) {
    GameWorld w;
    WriteMonsters(w);
    w.Player().Weapon.WeaponName.Set(weapon);
    w.Rolls({0});
    EXPECT_TRUE(w.Play("N", OfferStreetFight));
    const std::string text = w.Text();
    EXPECT_EQ(text.find("Winner Receives: 10 credits.\n\n" + hint + "\n\nAccept this fight?") !=
                  std::string::npos,
              std::string_view(weapon) == "None")
        << weapon << "\n"
        << text;
    if (std::string_view(weapon) != "None") {
      EXPECT_EQ(text.find(hint), std::string::npos);
      EXPECT_NE(text.find("Winner Receives: 10 credits.\n\nAccept this fight?"), std::string::npos);
    }
  }
}

TEST(StreetFight, AnAcceptedOfferLeadsIntoTheFight) {
  GameWorld w;
  WriteMonsters(w);
  w.Rolls({2});
  EXPECT_FALSE(w.Play("xY", OfferStreetFight));
  EXPECT_NE(w.Text().find("Combat\n------\n\nOpponent : Opponent 2\n"), std::string::npos);
}

TEST(StreetFight, AMissingOpponentIsAFileError) {
  GameWorld w;
  WriteMonsters(w);
  w.S().CurrentPlanet.MonsterTier = 4;  // the file holds three tiers
  w.Rolls({0});
  EXPECT_THROW(w.Play("", OfferStreetFight), FileError);
}

}  // namespace
}  // namespace skarn
