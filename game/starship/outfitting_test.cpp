// Star Blazers: what fits which class and race, the quantity offers, the droid's refusals.
#include "game/starship/outfitting.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/testing/records.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

ItemRecord Item(const char* name, int cost) {
  ItemRecord r;
  std::memset(&r, 0, sizeof r);
  r.Name.Set(name);
  r.Cost = cost;
  return r;
}

void StockTheOutfitters(GameWorld& w, std::size_t count = 11) {
  std::vector<ItemRecord> items = {
      Item("Shield Points", 100),    Item("Astrofighters", 30),
      Item("Ship Computer", 300),    Item("Laser Cannons", 450),
      Item("Photon Torpedoes", 800), Item("Frequency Adjuster", 3000),
      Item("Cloaking Device", 6000), Item("Phaser Banks", 4000),
      Item("Shock Cannons", 9000),   Item("Turbolaser Batteries", 40000),
      Item("WaveMotion Gun", 80000)};
  items.resize(count, Item("Spare Part", 5));
  w.Files().ReplaceFile(ItemsFileName, testing::RecordBytes(items));
}

void ShipOfClass(PlayerRecord& p, char shipClass, char race = 'H') {
  p.HasShip = 1;
  p.Race = race;
  p.Ship.ShipClass = shipClass;
  p.Ship.MaxShieldPoints = 500;
  p.Ship.MaxAstrofighters = 50;
  p.Credits = 1000000;
}

TEST(Outfitting, TheListNumbersItemsAndKeepsThePriceColumn) {
  GameWorld w;
  StockTheOutfitters(w, 12);
  EXPECT_TRUE(w.Play(" ", ListItems));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Item Name                                                 Cost");
  EXPECT_EQ(screen.Row(2), std::string(65, '-'));
  EXPECT_EQ(screen.Row(3), " 1. Shield Points" + std::string(41, ' ') + "100");
  EXPECT_EQ(screen.Row(14), "12. Spare Part" + std::string(44, ' ') + "5");
}

TEST(Outfitting, EachClassCarriesItsOwnItems) {
  struct Case {
    char Class;
    const char* Carried;  // '1' marks the items 1 to 11 that fit
  } cases[] = {
      {'A', "11110000000"}, {'B', "11110000000"}, {'C', "11110000000"}, {'D', "11110101000"},
      {'E', "11100111100"}, {'F', "11101101100"}, {'G', "11101101110"}, {'H', "11101101111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.Class));
    for (int item = 1; item <= 11; ++item)
      EXPECT_EQ(ClassCarries(c.Class, item), c.Carried[item - 1] == '1') << "item " << item;
  }
  EXPECT_FALSE(ClassCarries('Z', 1));
  EXPECT_FALSE(ClassCarries('A', 12));
}

TEST(Outfitting, SystemsFitByClassAndTheCloakByRace) {
  struct Case {
    const char* Name;
    char Class;
    char Race;
    const char* Item;
    const char* Said;
    bool Bought;
  } cases[] = {
      {"class C takes laser cannons", 'C', 'H', "4", "Item Purchased..: Laser Cannons", true},
      {"class C takes no phasers", 'C', 'H', "8", "was not designed to carry that item.", false},
      {"class H takes no laser cannons", 'H', 'H', "4", "was not designed to carry that item.",
       false},
      {"class H takes the WaveMotion Gun", 'H', 'H', "11", "Item Purchased..: WaveMotion Gun",
       true},
      {"a Klingon's class E takes a cloak", 'E', 'K', "7", "Item Purchased..: Cloaking Shield",
       true},
      {"a Romulan's class E takes a cloak", 'E', 'R', "7", "Item Purchased..: Cloaking Shield",
       true},
      {"a Human's class E: the treaty", 'E', 'H', "7",
       "  Due to a ridiculous galactic treaty, only Romulans and Klingons are able", false},
      {"a Klingon's class F: not designed", 'F', 'K', "7",
       "  The ship you are registered as owning was not designed to carry that item.", false},
      {"the computer fits any class", 'A', 'V', "3", "Item Purchased..: Ship Computer", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    StockTheOutfitters(w);
    ShipOfClass(w.Player(), c.Class, c.Race);
    w.Play(std::string(c.Item) + "\ry  ", BuyItem);
    EXPECT_NE(w.Text().find(c.Said), std::string::npos) << w.Text();
    const int spent = 1000000 - w.Player().Credits;
    EXPECT_EQ(spent > 0, c.Bought);
  }
}

TEST(Outfitting, AFittedSystemIsNotSoldTwiceAndNoCostsNothing) {
  GameWorld w;
  StockTheOutfitters(w);
  ShipOfClass(w.Player(), 'D');
  w.Player().Ship.HasPhaserBanks = 1;
  w.Play("8\r ", BuyItem);
  EXPECT_NE(w.Text().find("  Records indicate that your ship is already equipped with that item"),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 1000000);

  GameWorld no;
  StockTheOutfitters(no);
  ShipOfClass(no.Player(), 'D');
  EXPECT_TRUE(no.Play("6\rn", BuyItem));
  EXPECT_NE(no.Text().find("Do you really wish to purchase a Frequency Adjuster? [Y/N] : N"),
            std::string::npos);
  EXPECT_EQ(no.Text().find("[PAUSE]"), std::string::npos);
  EXPECT_FALSE(no.Player().Ship.HasFrequencyAdjuster);
  EXPECT_EQ(static_cast<int>(no.Player().Credits), 1000000);
}

TEST(Outfitting, QuantityOffersStopAtRoomAndCredits) {
  struct Case {
    const char* Name;
    const char* Keys;
    char Class;
    int Credits;
    int Torpedoes;
    const char* Offer;
    const char* Said;
    int ShieldsAfter;
    int TorpedoesAfter;
    int CreditsAfter;
  } cases[] = {
      {"7 torpedoes aboard: 3 more", "5\r0\r", 'F', 1000000, 7,
       "Buy how many Photon Torpedos? (3 MAX) : ", nullptr, 100, 7, 1000000},
      {"three torpedoes bought", "5\r3\r ", 'F', 1000000, 7,
       "(3 MAX) : ", "Item Purchased..: 3 Photon Torpedo(s)\nPrice Paid......: 2400 Credits", 100,
       10, 1000000 - 2400},
      {"no torpedoes for class E", "5\r ", 'E', 1000000, 0, "",
       "was not designed to carry that item.", 100, 0, 1000000},
      {"shields capped by credits", "1\r0\r", 'A', 1000, 0,
       "Buy how many shield points? (10 MAX) : ", nullptr, 100, 0, 1000},
      {"one too many", "1\r11\r ", 'A', 1000, 0, "(10 MAX) : ",
       "\n\nThat number exceeds the maximum that you can currently buy.\n\n[PAUSE]", 100, 0, 1000},
      {"the most leaves nothing", "1\r10\r ", 'A', 1000, 0, "(10 MAX) : ",
       "Item Purchased..: 10 Shield Points\nPrice Paid......: 1000 Credits", 110, 0, 0},
      {"a bad number leaves quietly", "1\rten\r", 'A', 1000, 0, "(10 MAX) : ", nullptr, 100, 0,
       1000},
      {"a negative one too", "1\r-2\r", 'A', 1000, 0, "(10 MAX) : ", nullptr, 100, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    StockTheOutfitters(w);
    PlayerRecord& p = w.Player();
    ShipOfClass(p, c.Class);
    p.Credits = c.Credits;
    p.Ship.MaxShieldPoints = 150;  // room for 50
    p.Ship.ShieldPoints = 100;
    p.Ship.Torpedoes = static_cast<std::int16_t>(c.Torpedoes);
    EXPECT_TRUE(w.Play(c.Keys, BuyItem));
    const std::string text = w.Text();
    EXPECT_NE(text.find(c.Offer), std::string::npos) << text;
    if (c.Said) {
      EXPECT_NE(text.find(c.Said), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find("[PAUSE]"), std::string::npos) << text;
    }
    EXPECT_EQ(static_cast<int>(p.Ship.ShieldPoints), c.ShieldsAfter);
    EXPECT_EQ(static_cast<int>(p.Ship.Torpedoes), c.TorpedoesAfter);
    EXPECT_EQ(static_cast<int>(p.Credits), c.CreditsAfter);
  }
}

TEST(Outfitting, TheDroidRefusesWhatIsNoItemOfTheList) {
  struct Case {
    const char* Name;
    const char* Typed;
    bool Droid;
  } cases[] = {
      {"0 leaves quietly", "0\r", false}, {"00", "00\r ", true},  {"12 of eleven", "12\r ", true},
      {"letters", "shields\r ", true},    {"empty", "\r ", true},
  };
  for (const Case& c : cases) {
    for (void (*command)(Session&) : {BuyItem, ShowItemInfo}) {
      SCOPED_TRACE(c.Name);
      GameWorld w;
      StockTheOutfitters(w);
      ShipOfClass(w.Player(), 'A');
      EXPECT_TRUE(w.Play(c.Typed, command));
      EXPECT_EQ(w.Text().find("  The droid asks you to speak more clearly.") != std::string::npos,
                c.Droid);
      EXPECT_EQ(w.Text().find("[PAUSE]") != std::string::npos, c.Droid);
      EXPECT_EQ(static_cast<int>(w.Player().Credits), 1000000);
    }
  }
}

TEST(Outfitting, OnlyShipOwnersAndThoseWhoCanPayOneUnit) {
  GameWorld none;
  StockTheOutfitters(none);
  EXPECT_TRUE(none.Play(" ", BuyItem));
  EXPECT_NE(none.Text().find("  You must be a registered starship owner if you wish to buy items "
                             "at Star\nBlazers.  Come back when you have a ship.\n\n[PAUSE]"),
            std::string::npos);

  // The price test comes before the class test.
  GameWorld poor;
  StockTheOutfitters(poor);
  ShipOfClass(poor.Player(), 'A');
  poor.Player().Credits = 799;
  EXPECT_TRUE(poor.Play("5\r ", BuyItem));
  EXPECT_NE(poor.Text().find("  The check-out droid quickly points out that you do not have "
                             "enough credits"),
            std::string::npos);
  EXPECT_EQ(poor.Text().find("not designed"), std::string::npos);
}

}  // namespace
}  // namespace skarn
