// Griedo's Restaurant: the rank official, alias and ship names, the odd job, the meal and the
// reset; and the status screen.
#include "game/city/restaurant.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/newslog.h"
#include "common/users.h"
#include "game/city/advancement.h"
#include "game/city/status.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;
using testing::TestPlayer;

// users.dat with `others` first and the current player last, at its own record number.
void StoreUsers(GameWorld& w, std::initializer_list<const char*> others) {
  std::vector<PlayerRecord> players;
  for (const char* alias : others)
    players.push_back(TestPlayer({.First = "Bob", .Last = alias, .Alias = alias}));
  players.push_back(w.Player());
  testing::StorePlayers(w.Files(), players);
  w.S().CurrentRecordNumber = static_cast<int>(players.size());
}

// What a 14-character input field shows in plain text: its blue blanks, then what was typed over
// them.
std::string Field(std::string_view typed) { return std::string(14, ' ') + std::string(typed); }

TEST(Restaurant, ExperienceNeededPerLevel) {
  const int table[] = {1000,  2250,  4000,  6250,  9000,  12250, 16000, 20250, 25000,  30250,
                       36000, 42250, 49000, 56250, 64000, 72250, 81000, 90250, 100000, 110250};
  for (int level = 1; level <= 20; ++level) EXPECT_EQ(ExperienceNeeded(level), table[level - 1]);
  const int gains[][2] = {{14, 27}, {15, 30}, {16, 34}, {17, 36}, {18, 40}};
  for (const auto& g : gains) EXPECT_EQ(HitpointsPerLevel(g[0]), g[1]);
}

TEST(Restaurant, TheRankOfficialAdvancesThoseWithTheExperience) {
  struct Case {
    int Level, Experience, Vitality;
    char Race;
    int LevelAfter, GainedHitpoints, Loknars;
    bool TwiceMessage;
  } cases[] = {
      {1, 1000, 14, 'H', 2, 27, 0, false},    {5, 9000, 18, 'V', 6, 40, 1, false},
      {11, 36000, 15, 'K', 12, 30, 1, false}, {17, 81000, 16, 'C', 18, 34, 1, false},
      {6, 12250, 17, 'R', 7, 36, 0, false},   {10, 30250, 15, 'H', 11, 30, 0, true},
      {10, 30250, 15, 'K', 11, 30, 0, false}, {10, 30250, 15, 'C', 11, 30, 0, false},
      {10, 99999, 15, 'F', 11, 30, 0, true},
  };
  for (const auto& c : cases) {
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.Level = static_cast<std::uint8_t>(c.Level);
    p.Experience = c.Experience;
    p.Vitality = static_cast<std::uint8_t>(c.Vitality);
    p.Race = c.Race;
    p.HitPoints = 20;  // wounded: stays wounded by as much
    p.MaxHitPoints = 50;
    EXPECT_TRUE(w.Play(" ", RequestAdvancement));
    const std::string text = w.Text();
    EXPECT_NE(
        text.find("  You locate the rank official and pleed your case, explaining that you\n"),
        std::string::npos);
    EXPECT_NE(
        text.find("  \"Good work, pal.  You appear to be ready to advance.  I will up your\n"),
        std::string::npos);
    EXPECT_NE(text.find("all kinds of connections.\"\n\nYou advance to level " +
                        std::to_string(c.LevelAfter) + ".\nYou gain " +
                        std::to_string(c.GainedHitpoints) + " hitpoints.\n\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(p.Level, c.LevelAfter);
    EXPECT_EQ(static_cast<int>(p.HitPoints), 20 + c.GainedHitpoints);
    EXPECT_EQ(static_cast<int>(p.MaxHitPoints), 50 + c.GainedHitpoints);
    EXPECT_EQ(p.Loknars, c.Loknars);
    EXPECT_EQ(text.find("For your hard work, you are awarded one Loknar.") != std::string::npos,
              c.Loknars == 1);
    EXPECT_EQ(text.find("You can now use your special move twice per match.  Congratulations!") !=
                  std::string::npos,
              c.TwiceMessage)
        << c.Race;
    EXPECT_NE(News(w).find("15 !Annie advances a level.\r\n"), std::string::npos);
  }
}

TEST(Restaurant, TheLoknarOfARankStopsAtNinetyNine) {
  for (const int before : {98, 99}) {
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.Level = 5;
    p.Experience = 9000;
    p.Loknars = static_cast<std::uint8_t>(before);
    EXPECT_TRUE(w.Play(" ", RequestAdvancement));
    EXPECT_EQ(p.Level, 6);
    EXPECT_EQ(p.Loknars, 99) << before;
  }
}

TEST(Restaurant, TheRankOfficialSendsTheOthersAway) {
  struct Case {
    int Level, Experience;
    const char* Said;
  } cases[] = {
      {1, 999,
       "decides you are not ready yet.\n\n"
       "  \"Sorry pal, according to my calculations you need about 1\n"
       "more experience points before you can advance.  Come back later.\"\n\n[PAUSE]"},
      {21, 115000, "you need about 6000\nmore experience points"},
      {21, 121000,
       "  You track down the rank official and request advancement.  He laughs out loud\n"
       "few a few minutes then explains that you are already at the highest rank that\n"
       "is possible.\n\n"
       "  \"Look pal, there are no higher levels.  You get much better at killing and we\n"
       "are going to have to register you as a lethal weapon!\"\n\n[PAUSE]"},
  };
  for (const auto& c : cases) {
    GameWorld w;
    w.Player().Level = static_cast<std::uint8_t>(c.Level);
    w.Player().Experience = c.Experience;
    EXPECT_TRUE(w.Play(" ", RequestAdvancement));
    EXPECT_NE(w.Text().find(c.Said), std::string::npos) << w.Text();
    EXPECT_EQ(w.Player().Level, c.Level);
    EXPECT_EQ(News(w), "");
  }
}

TEST(Restaurant, ANewAliasMustBeFreeOfEveryoneIncludingThePlayer) {
  GameWorld w;
  StoreUsers(w, {"Bolt"});
  EXPECT_TRUE(w.Play("Yannie\rBOLT\r   \rzed  \r", ChangeAlias));
  const std::string text = w.Text();
  EXPECT_NE(text.find("  Warning!  You should always check your mailbox before you change your\n"
                      "name.  If you have mail when you change your name it will be lost!\n\n"
                      "Continue With Change? [Y/N] : Y\n\nWhat is your new name? " +
                      Field("annie") +
                      "\nThat alias is already taken, please try again!\n\n\n"
                      "What is your new name? " +
                      Field("BOLT") +
                      "\nThat alias is already taken, please try again!\n\n\n"
                      "What is your new name? " +
                      Field("   ") + "\nWhat is your new name? " + Field("zed  ") + "\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(w.Player().Alias.Str(), "Zed");
  // Written to the users file at once.
  EXPECT_EQ(ReadPlayer(w.Files(), 2)->Alias.Str(), "Zed");
  EXPECT_EQ(ReadPlayer(w.Files(), 1)->Alias.Str(), "Bolt");
}

TEST(Restaurant, NoMeansNoAliasChange) {
  GameWorld w;
  StoreUsers(w, {});
  EXPECT_TRUE(w.Play("N", ChangeAlias));
  EXPECT_EQ(w.Text().find("What is your new name?"), std::string::npos);
  EXPECT_EQ(w.Player().Alias.Str(), "Annie");
}

TEST(Restaurant, ShipRenameNeedsAShip) {
  GameWorld none;
  EXPECT_TRUE(none.Play(" ", RenameShip));
  EXPECT_NE(none.Text().find("You do not own a ship.\n\n[PAUSE]"), std::string::npos);

  GameWorld w;
  w.Player().HasShip = 1;
  w.Player().Ship.ShipName.Set("Old Tub");
  StoreUsers(w, {"Bolt"});
  // Names need not be unique: another player's alias is fine.
  EXPECT_TRUE(w.Play("\rbolt  \r", RenameShip));
  EXPECT_NE(w.Text().find("What do you want for your new ship name? " + Field("") +
                          "\nWhat do you want for your new ship name? " + Field("bolt  ") + "\n"),
            std::string::npos)
      << w.Text();
  EXPECT_EQ(w.Player().Ship.ShipName.Str(), "Bolt");
  EXPECT_EQ(ReadPlayer(w.Files(), 2)->Ship.ShipName.Str(), "Bolt");
}

TEST(Restaurant, TheOddJobTradesAFightForThirtyCredits) {
  struct Case {
    char Sex;
    const char* Keys;
    int Fights, Credits;
    int FightsAfter, CreditsAfter;
    const char* Said;
    const char* News;
  } cases[] = {
      {'F', " ", 0, 100, 0, 100,
       "  You do not have any fights left today, which means you have no time left to\n"
       "trade.  Try again tomorrow.\n\n[PAUSE]",
       ""},
      {'F', "Y ", 1, 100, 0, 130, "He tells you that Bellox's Bar is in need of Dabo Girls.\n",
       "12 !Annie sells her body for 30 credits.\r\n"},
      {'M', "Y ", 3, 100, 2, 130, "in need of Dabo Guys.\n",
       "12 !Annie sells his body for 30 credits.\r\n"},
      {'M', "N", 3, 100, 3, 100, "Cheapen yourself for 30 credits? [Y/N] : N\n", ""},
      // Credits on hand stop at the 32-bit limit instead of wrapping negative.
      {'M', "Y ", 3, 2147483640, 2, 2147483647, "in need of Dabo Guys.\n",
       "12 !Annie sells his body for 30 credits.\r\n"},
  };
  for (const auto& c : cases) {
    GameWorld w;
    w.Player().Credits = c.Credits;
    w.Player().Sex = c.Sex;
    w.Player().StreetFightsLeft = static_cast<std::int16_t>(c.Fights);
    EXPECT_TRUE(w.Play(c.Keys, TakeOddJob));
    const std::string text = w.Text();
    EXPECT_NE(text.find(c.Said), std::string::npos) << text;
    EXPECT_EQ(static_cast<int>(w.Player().StreetFightsLeft), c.FightsAfter);
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter);
    if (*c.News) {
      EXPECT_NE(News(w).find(c.News), std::string::npos);
      EXPECT_NE(text.find("  You show up for work at the bar as agreed.  Some great warrior I am, "
                          "you \n"),
                std::string::npos);
    } else {
      EXPECT_EQ(News(w), "");
    }
  }
}

TEST(Restaurant, TheMenuServesAMeal) {
  GameWorld w;
  EXPECT_TRUE(w.Play("xO Q", RestaurantMenu));
  EXPECT_NE(w.Text().find("Your Command : O\n\nMMMmmmmmmmmmm, that was really good!\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_NE(w.Text().find("Your Command : Q\n\n"), std::string::npos);
}

void StorePlanets(GameWorld& w) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
}

TEST(Restaurant, AResetStartsOverOnTheSameRecordAndSlot) {
  GameWorld w;
  StorePlanets(w);
  PlayerRecord& p = w.Player();
  p.Level = 9;
  p.Experience = 24000;
  p.Planet = 8;
  p.PageCode = 5;
  p.Credits = 7777;
  w.S().CurrentPlanet.Number = 8;
  w.S().CurrentPlanet.MonsterTier = 8;
  StoreUsers(w, {"Bolt"});
  EXPECT_TRUE(w.Play("YYYNewbie\rYMYKY ", ResetCharacter));
  const std::string text = w.Text();
  EXPECT_NE(text.find("WARNING!!  READ THIS DARN IT!!\n\n"
                      "  If you reset your character, you will start ALL OVER!  You will be "
                      "placed at\n"),
            std::string::npos);
  EXPECT_NE(text.find("Are you sure you want to reset? [Y/N] : Y\n\n\n"
                      "Are you REALLY sure you want to reset? [Y/N] : Y\n\n\n"
                      "Are you REALLY, REALLY sure you want to reset? [Y/N] : Y\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(w.S().CurrentRecordNumber, 2);
  EXPECT_EQ(p.PageCode, 5);
  EXPECT_EQ(p.Level, 1);
  EXPECT_EQ(p.Race, 'K');
  EXPECT_EQ(p.Planet, 1);
  EXPECT_EQ(static_cast<int>(p.Experience), 0);
  EXPECT_EQ(w.S().CurrentPlanet.Number, 1);
  EXPECT_EQ(w.S().CurrentPlanet.MonsterTier, 1);
  EXPECT_EQ(CountPlayers(w.Files()), 2);
  EXPECT_EQ(ReadPlayer(w.Files(), 2)->Alias.Str(), "Newbie");
  EXPECT_EQ(ReadPlayer(w.Files(), 1)->Alias.Str(), "Bolt");
}

TEST(Restaurant, AResetCannotTakeAnotherPlayersAliasButMayKeepItsOwn) {
  GameWorld w;
  StorePlanets(w);
  StoreUsers(w, {"Bolt"});
  EXPECT_TRUE(w.Play("YYYbolt\rAnnie\rYMYKY ", ResetCharacter));
  EXPECT_NE(w.Text().find("That alias is already taken, please try again!"), std::string::npos);
  EXPECT_EQ(w.Player().Alias.Str(), "Annie");
  EXPECT_EQ(ReadPlayer(w.Files(), 1)->Alias.Str(), "Bolt");
  EXPECT_EQ(ReadPlayer(w.Files(), 2)->Alias.Str(), "Annie");
}

TEST(Restaurant, AnyNoStopsTheReset) {
  for (const char* keys : {"N", "YN", "YYN"}) {
    GameWorld w;
    w.Player().Level = 9;
    EXPECT_TRUE(w.Play(keys, ResetCharacter));
    EXPECT_EQ(w.Player().Level, 9) << keys;
    EXPECT_EQ(w.Text().find("Alias you wish to use"), std::string::npos);
  }
}

TEST(StatusScreen, ValuesLandBesideTheirLabels) {
  GameWorld w;
  PlayerRecord& p = w.Player();
  p.HitPoints = 33;
  p.MaxHitPoints = 61;
  p.Strength = 16;
  p.Dexterity = 17;
  p.Agility = 18;
  p.Vitality = 14;
  p.Charisma = 12;
  p.Intelligence = 13;
  p.Weapon.WeaponName.Set("Stun Baton");
  p.Armor.ArmorName.Set("Padded Vest");
  p.Credits = 1234;
  p.BankCredits = 56789;
  p.Experience = 4321;
  p.Wins = 7;
  p.Losses = 3;
  p.Level = 4;
  p.Loknars = 2;
  p.Race = 'V';
  p.StreetFightsLeft = 11;
  p.JumpsLeft = 4;
  p.PlayerFightsLeft = 2;
  EXPECT_TRUE(w.Play(" ", ShowStatus));
  const testing::MiniScreen s = w.Screen();
  struct Spot {
    int Column, Row;
    const char* Value;
  } spots[] = {
      {18, 2, "Annie "},  {13, 5, "33 "},         {52, 5, "61 "},          {13, 6, "16 "},
      {52, 6, "17 "},     {13, 7, "18 "},         {52, 7, "14 "},          {13, 8, "12 "},
      {52, 8, "13 "},     {13, 9, "Stun Baton "}, {52, 9, "Padded Vest "}, {13, 10, "1234 "},
      {52, 10, "56789 "}, {13, 11, "F "},         {52, 11, "4321 "},       {13, 12, "7 "},
      {52, 12, "3 "},     {13, 13, "4 "},         {52, 13, "2 "},          {21, 15, "Vulcan "},
      {21, 16, "None "},  {21, 17, "None "},      {21, 19, "11 "},         {21, 20, "4 "},
      {21, 21, "2 "},     {1, 23, "[PAUSE]"}};
  for (const Spot& spot : spots) {
    EXPECT_EQ(s.At(spot.Column, spot.Row, std::strlen(spot.Value)), spot.Value)
        << spot.Column << "," << spot.Row;
  }

  GameWorld captain;
  captain.Player().HasShip = 1;
  captain.Player().Ship.ShipName.Set("Dawn Hawk");
  captain.Player().Ship.ShipModel.Set("Corsair");
  EXPECT_TRUE(captain.Play(" ", ShowStatus));
  EXPECT_EQ(captain.Screen().At(21, 16, 10), "Dawn Hawk ");
  EXPECT_EQ(captain.Screen().At(21, 17, 8), "Corsair ");
}

}  // namespace
}  // namespace skarn
