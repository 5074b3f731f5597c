// Weapons World and the armour shop: the lists and their columns, buying and selling back.
#include <gtest/gtest.h>

#include <cstring>

#include "game/city/armour.h"
#include "game/city/weapons.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

WeaponRecord Weapon(const char* name, int step, int multiple, int cost) {
  WeaponRecord w;
  std::memset(&w, 0, sizeof w);
  w.WeaponName.Set(name);
  w.WeaponDamage = static_cast<std::uint8_t>(step);
  w.WeaponMultiplier = static_cast<std::uint8_t>(multiple);
  w.WeaponCost = cost;
  return w;
}

ArmorRecord Armour(const char* name, int armorClass, int cost) {
  ArmorRecord a;
  std::memset(&a, 0, sizeof a);
  a.ArmorName.Set(name);
  a.ArmorClass = static_cast<std::int16_t>(armorClass);
  a.ArmorCost = cost;
  return a;
}

void StockTheShops(GameWorld& w) {
  w.Files().ReplaceFile(WeaponsFileName,
                        testing::RecordBytes(std::vector{Weapon("Plasteel Knife", 4, 3, 60),
                                                         Weapon("Stun Baton", 5, 4, 460),
                                                         Weapon("Cheap Stick", 1, 1, 25)}));
  w.Files().ReplaceFile(
      ArmorFileName,
      testing::RecordBytes(std::vector{Armour("Padded Vest", 8, 50), Armour("Kevlan Mesh", -2, 900),
                                       Armour("Old Rags", 0, 25)}));
}

TEST(WeaponShop, TheListKeepsItsColumns) {
  GameWorld w;
  StockTheShops(w);
  EXPECT_TRUE(w.Play(" ", ListWeapons));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Weapon Name                  Min Damage    Max Damage     Cost");
  EXPECT_EQ(screen.Row(2), std::string(65, '-'));
  EXPECT_EQ(screen.At(1, 3, 29), " 1. Plasteel Knife           ");
  EXPECT_EQ(screen.At(30, 3, 2), "4 ");
  EXPECT_EQ(screen.At(44, 3, 3), "12 ");
  EXPECT_EQ(screen.At(59, 3, 3), "60 ");
  // Max Damage is step times multiple.
  EXPECT_EQ(screen.At(1, 4, 14), " 2. Stun Baton");
  EXPECT_EQ(screen.At(30, 4, 2), "5 ");
  EXPECT_EQ(screen.At(44, 4, 3), "20 ");
  EXPECT_EQ(screen.At(59, 4, 4), "460 ");
  EXPECT_EQ(screen.At(30, 5, 2), "1 ");
  EXPECT_EQ(screen.At(44, 5, 2), "1 ");
  EXPECT_EQ(screen.At(59, 5, 3), "25 ");
  EXPECT_EQ(screen.Row(7), "[PAUSE]");
}

TEST(WeaponShop, BuyingChecksTheWeaponCarriedTheNumberAndTheCredits) {
  struct Case {
    const char* Name;
    const char* Keys;
    bool Armed;
    int Credits;
    const char* Said;
    const char* WeaponAfter;
    int CreditsAfter;
    bool Paused;
  } cases[] = {
      {"already armed", " ", true, 100,
       "  Regulations require that each citizen may own only one weapon at a time.\n"
       "You must first sell the weapon you are carrying.\n\n[PAUSE]",
       "Stun Baton", 100, true},
      {"one past the last", "4\r ", false, 100,
       "  The clerk gives you a confused expression.  Suddenly embarassed, you\n"
       "realize what you said made no sense at all.  You must select the\n"
       "desired weapon by entering the correct number.\n\n[PAUSE]",
       "None", 100, true},
      {"not a number", "two\r ", false, 100, "  The clerk gives you a confused expression.", "None",
       100, true},
      {"too few credits", "2\r ", false, 459,
       "  The clerk kindly points out that you do not have enough credits\n"
       "to purchase that weapon.  He suggests you visit the bank first.\n\n[PAUSE]",
       "None", 459, true},
      {"zero quits at once", "0\r", false, 100, "Buy Which Weapon? (0 Quits) : 0\n\n", "None", 100,
       false},
      {"bought", "1\r ", false, 100,
       "  The clerk walks over to the display rack and grabs the weapon you\n"
       "requested.  Bringing it to you, he sets it on the counter.\n\n"
       "  \"We just got these in stock today.  That is a good weapon.  Ideal for\n"
       "home defense.  Yep, also good for getting rid of cockroaches too.  Heh,\n"
       "heh, heh.  Thanks for the business pal.  Come back any time.\"\n\n[PAUSE]",
       "Plasteel Knife", 40, true},
  };
  for (const auto& c : cases) {
    GameWorld w;
    StockTheShops(w);
    w.Player().Credits = c.Credits;
    if (c.Armed) w.Player().Weapon = Weapon("Stun Baton", 5, 4, 460);
    EXPECT_TRUE(w.Play(c.Keys, BuyWeapon)) << c.Name;
    const std::string text = w.Text();
    EXPECT_NE(text.find(c.Said), std::string::npos) << c.Name << "\n" << text;
    // The refusal to an armed player comes before any list.
    EXPECT_EQ(text.find("Weapon Name") != std::string::npos, !c.Armed) << c.Name;
    EXPECT_EQ(text.find("[PAUSE]") != std::string::npos, c.Paused) << c.Name;
    EXPECT_EQ(w.Player().Weapon.WeaponName.Str(), c.WeaponAfter) << c.Name;
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter) << c.Name;
  }
}

TEST(WeaponShop, ABoughtWeaponIsTheCatalogueRecord) {
  GameWorld w;
  StockTheShops(w);
  w.Player().Credits = 500;
  EXPECT_TRUE(w.Play("2\r ", BuyWeapon));
  const WeaponRecord bought = w.Player().Weapon;
  const WeaponRecord listed = Weapon("Stun Baton", 5, 4, 460);
  EXPECT_EQ(std::memcmp(&bought, &listed, sizeof bought), 0);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 40);
}

TEST(WeaponShop, SellingPaysHalfThePrice) {
  struct Case {
    const char* Keys;
    int Credits, CreditsAfter;
    const char* WeaponAfter;
  } cases[] = {{"Y ", 100, 112, "None"},
               {"N", 100, 100, "Cheap Stick"},
               // Credits on hand stop at the 32-bit limit instead of wrapping negative.
               {"Y ", 2147483640, 2147483647, "None"}};
  for (const auto& c : cases) {
    GameWorld w;
    w.Player().Credits = c.Credits;
    w.Player().Weapon = Weapon("Cheap Stick", 1, 1, 25);
    EXPECT_TRUE(w.Play(c.Keys, SellWeapon));
    const std::string text = w.Text();
    EXPECT_NE(text.find("\nThe clerk offers you 12 credits.\n\nSell your Cheap Stick? [Y/N] : "),
              std::string::npos)
        << text;
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter);
    EXPECT_EQ(w.Player().Weapon.WeaponName.Str(), c.WeaponAfter);
    if (c.Keys[0] == 'Y') {
      EXPECT_NE(text.find("The clerk transfers the credits to your account and takes your "
                          "weapon.\n\n[PAUSE]"),
                std::string::npos);
      EXPECT_EQ(w.Player().Weapon.WeaponDamage + w.Player().Weapon.WeaponMultiplier, 0);
      EXPECT_EQ(static_cast<int>(w.Player().Weapon.WeaponCost), 0);
    }
  }
  GameWorld unarmed;
  EXPECT_TRUE(unarmed.Play(" ", SellWeapon));
  EXPECT_NE(unarmed.Text().find("You do not have a weapon to sell.\n\n[PAUSE]"), std::string::npos);
}

TEST(WeaponShop, TheMenuLeadsToEachCommand) {
  GameWorld w;
  StockTheShops(w);
  w.Player().Credits = 70;
  EXPECT_TRUE(w.Play("L B1\r S Y q", WeaponShopMenu));
  const std::string text = w.Text();
  EXPECT_NE(text.find("Your Command : L\n"), std::string::npos);
  EXPECT_NE(text.find("Buy Which Weapon? (0 Quits) : 1\n"), std::string::npos);
  EXPECT_NE(text.find("Sell your Plasteel Knife? [Y/N] : Y\n"), std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 40);
}

TEST(ArmourShop, TheListLinesUpSigns) {
  GameWorld w;
  StockTheShops(w);
  EXPECT_TRUE(w.Play(" ", ListArmour));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Armor Name                 Armor Class     Cost");
  EXPECT_EQ(screen.Row(2), std::string(52, '-'));
  EXPECT_EQ(screen.At(1, 3, 27), " 1. Padded Vest            ");
  // A class of 0 or more has a space where the minus sign would stand.
  EXPECT_EQ(screen.At(28, 3, 3), " 8 ");
  EXPECT_EQ(screen.At(44, 3, 3), "50 ");
  EXPECT_EQ(screen.At(28, 4, 3), "-2 ");
  EXPECT_EQ(screen.At(44, 4, 4), "900 ");
  EXPECT_EQ(screen.At(28, 5, 3), " 0 ");
}

TEST(ArmourShop, BuyingAnswersEveryMistakeInItsOwnWay) {
  struct Case {
    const char* Name;
    const char* Keys;
    bool Armoured;
    char Sex;
    int Credits;
    const char* Said;
    int ClassAfter, CreditsAfter;
  } cases[] = {
      {"already armoured", " ", true, 'F', 100,
       "  Regulations require that any given citizen may own only one suit of\n"
       "armor at any given time.  You must sell your current armor before you can\n"
       "buy new armor.\n\n[PAUSE]",
       8, 100},
      {"no such number", "4\r ", false, 'F', 100,
       "  \"You blasted fool!  You can not even speak your own language!  If you\n"
       "want to buy a blasted set of armor then identify it by the correct\nnumber!\"\n\n"
       "  This clerk is obviously not very patient with her customers.  Next time\n"
       "make sure you enter a valid number.\n\n[PAUSE]",
       10, 100},
      {"short, she", "2\r ", false, 'F', 899,
       "  The Klingon clerk punches up your credit information and sees that you\n"
       "have come up a bit short.\n\n"
       "  \"You idiot!  You do not have that many credits.  I could have been a\n"
       "great warrior.  I could have fought with my brother in the Fr'ahq War.\n"
       "But instead I am dealing with an idiot like you who does not even know\n"
       "how many credits she has!\"\n\n[PAUSE]",
       10, 899},
      {"short, he", "2\r ", false, 'M', 899, "how many credits he has!\"\n\n[PAUSE]", 10, 899},
      {"bought", "2\r ", false, 'M', 900,
       "  The saleswoman grabs the requested armor from the rack and slams it\n"
       "in front of you.  You quickly transfer the proper credits into your store\n"
       "account.\n\n"
       "  \"Here is your armor!  Now why don't you get the heck out of here and\n"
       "leave me alone.  This is the worst job in the universe!\"\n\n[PAUSE]",
       -2, 0},
      {"zero", "0\r", false, 'M', 900, "Buy which set of armor? (0 Quits) : 0\n\n", 10, 900},
  };
  for (const auto& c : cases) {
    GameWorld w;
    StockTheShops(w);
    w.Player().Sex = c.Sex;
    w.Player().Credits = c.Credits;
    if (c.Armoured) w.Player().Armor = Armour("Padded Vest", 8, 50);
    EXPECT_TRUE(w.Play(c.Keys, BuyArmour)) << c.Name;
    const std::string text = w.Text();
    EXPECT_NE(text.find(c.Said), std::string::npos) << c.Name << "\n" << text;
    EXPECT_EQ(text.find("Armor Name") != std::string::npos, !c.Armoured) << c.Name;
    EXPECT_EQ(static_cast<int>(w.Player().Armor.ArmorClass), c.ClassAfter) << c.Name;
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.CreditsAfter) << c.Name;
  }
}

TEST(ArmourShop, SellingRestoresClassTen) {
  GameWorld w;
  w.Player().Armor = Armour("Old Rags", 0, 25);
  EXPECT_TRUE(w.Play("Y ", SellArmour));
  const std::string text = w.Text();
  EXPECT_NE(
      text.find("The clerk offers you 12 credits.\n\nSell your Old Rags? [Y/N] : Y\n\n"
                "  The saleswoman snatches the armor away from you, then transfers the agreed\n"
                "upon amount of credits into your account.\n\n[PAUSE]"),
      std::string::npos)
      << text;
  EXPECT_EQ(w.Player().Armor.ArmorName.Str(), "None");
  EXPECT_EQ(static_cast<int>(w.Player().Armor.ArmorClass), 10);
  EXPECT_EQ(static_cast<int>(w.Player().Armor.ArmorCost), 0);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 112);

  GameWorld rich;
  rich.Player().Credits = 2147483640;
  rich.Player().Armor = Armour("Old Rags", 0, 25);
  EXPECT_TRUE(rich.Play("Y ", SellArmour));
  EXPECT_EQ(static_cast<int>(rich.Player().Credits), 2147483647);

  GameWorld bare;
  EXPECT_TRUE(bare.Play(" ", SellArmour));
  EXPECT_NE(bare.Text().find("You do not have any armor to sell.\n\n[PAUSE]"), std::string::npos);
}

}  // namespace
}  // namespace skarn
