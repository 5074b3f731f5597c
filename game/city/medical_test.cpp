// The medical centre: what healing costs and every refusal of the droid.
#include "game/city/medical.h"

#include <gtest/gtest.h>

#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

struct HealCase {
  const char* Typed;
  int HitPoints, Credits;  // of 50 maximum
  const char* First;
  const char* Reply;
  int HitPointsAfter, CreditsAfter;
};

TEST(MedicalCentre, PartialHealingByTheDroid) {
  const HealCase cases[] = {
      {"29", 20, 29, "The medical droid administers a VEXXI shot, and you feel much better.",
       "Now, try to get in more fights.  It keeps us in business.", 49, 0},
      {"+3", 20, 29, "The medical droid administers a VEXXI shot, and you feel much better.",
       "Now, try to get in more fights.  It keeps us in business.", 23, 26},
      {"30", 20, 29, "The medical droid checks your finances and comes back irritated.",
       "Look pal, get serious.  Come back when you have enough credits.", 20, 29},
      // More than missing is "impatient" even without the credits for it.
      {"31", 20, 29, "The medical droid looks rather impatiently at you.",
       "You are not down by that many hitpoints.", 20, 29},
      {"1", 50, 29, "The medical droid looks rather impatiently at you.",
       "You are not down by that many hitpoints.", 50, 29},
      {"0", 20, 29, "The medical droid looks at you in a disgusted manner.",
       "Well, that would be rather pointless, now wouldn't it.", 20, 29},
      {"-5", 20, 29, "The medical droid looks at you in a disgusted manner.",
       "Well, that would be rather pointless, now wouldn't it.", 20, 29},
      {"40000", 20, 29, "The medical droid is very busy and does not have time for any games.",
       "What are you talking about?  Learn to speak.", 20, 29},
      {"ten", 20, 29, "The medical droid is very busy and does not have time for any games.",
       "What are you talking about?  Learn to speak.", 20, 29},
      {"", 20, 29, "The medical droid is very busy and does not have time for any games.",
       "What are you talking about?  Learn to speak.", 20, 29},
      {"5 ", 20, 29, "The medical droid is very busy and does not have time for any games.",
       "What are you talking about?  Learn to speak.", 20, 29},
  };
  for (const HealCase& c : cases) {
    GameWorld w;
    w.Player().HitPoints = static_cast<std::int16_t>(c.HitPoints);
    w.Player().Credits = c.Credits;
    EXPECT_TRUE(w.Play(std::string(c.Typed) + "\r ", HealPartly)) << c.Typed;
    const std::string text = w.Text();
    const std::string down = std::to_string(50 - c.HitPoints);
    EXPECT_NE(text.find("The first available medical droid walks up to help you.\n"
                        "\"How many hitpoints do you wish to heal? You are down by " +
                        down + "\"\n\nHeal how many : " + c.Typed + "\n\n\n" + c.First + "\n\"" +
                        c.Reply + "\"\n\n[PAUSE]"),
              std::string::npos)
        << c.Typed << "\n"
        << text;
    EXPECT_EQ(static_cast<int>(w.Player().HitPoints), c.HitPointsAfter) << c.Typed;
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter) << c.Typed;
  }
}

TEST(MedicalCentre, FullHealingCostsOneCreditAPoint) {
  struct Case {
    int HitPoints, Credits;
    const char* Said;
    int HitPointsAfter, CreditsAfter;
  } cases[] = {
      {50, 100, "The medics determine you are not in need of healing.\n\n[PAUSE]", 50, 100},
      {20, 30,
       "The medical droid administers a VEXXI shot, and 30 hitpoints are healed.\n\n[PAUSE]", 50,
       0},
      {20, 29,
       "  It looks like you do not have enough money for the treatment.  Maybe you\n"
       "should either stop by Universal Savings, or try a partial healing.\n\n[PAUSE]",
       20, 29},
  };
  for (const auto& c : cases) {
    GameWorld w;
    w.Player().HitPoints = static_cast<std::int16_t>(c.HitPoints);
    w.Player().Credits = c.Credits;
    EXPECT_TRUE(w.Play(" ", HealFully));
    EXPECT_NE(w.Text().find(std::string("\n\n") + c.Said), std::string::npos) << w.Text();
    EXPECT_EQ(static_cast<int>(w.Player().HitPoints), c.HitPointsAfter);
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter);
  }
}

TEST(MedicalCentre, TheMenuShowsTheFiguresAndHealsInParts) {
  GameWorld w;
  w.Player().HitPoints = 20;
  w.Player().Credits = 29;
  // Ignored keys, a partial healing of 29, the figures again, then out.
  EXPECT_TRUE(w.Play("zxP29\r Q", MedicalCentreMenu));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Current Hitpoints : 20\nMaximum Hitpoints : 50\nYour Credit Amount: 29\n\n"
                      "Your Command : P\n\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Current Hitpoints : 49\nMaximum Hitpoints : 50\nYour Credit Amount: 0\n\n"
                      "Your Command : Q"),
            std::string::npos);
  EXPECT_EQ(text.find("zx"), std::string::npos);
}

}  // namespace
}  // namespace skarn
