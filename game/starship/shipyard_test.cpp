// The shipyard: the list, buying with its refusals and the naming loop, the lot's offer.
#include "game/starship/shipyard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/testing/records.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

ShipRecord Model(const char* name, int cost, int speed, char shipClass) {
  ShipRecord r;
  std::memset(&r, 0, sizeof r);
  r.Model.Set(name);
  r.Cost = cost;
  r.Speed = static_cast<std::uint8_t>(speed);
  r.Class = shipClass;
  r.Text.Set("Text");
  r.ShieldCapacity = 0x10000 + 300;  // only the low 16 bits are a capacity
  r.FighterCapacity = 25;
  return r;
}

void StockTheShipyard(GameWorld& w) {
  w.Files().ReplaceFile(ShipsFileName,
                        testing::RecordBytes(std::vector{Model("Dart Skiff", 500, 9, 'A'),
                                                         Model("Kestrel Courier", 1500, 8, 'B'),
                                                         Model("Marlin Runner", 4000, 7, 'C')}));
}

TEST(Shipyard, TheListKeepsItsColumns) {
  GameWorld w;
  StockTheShipyard(w);
  EXPECT_TRUE(w.Play(" ", ListShips));
  const testing::MiniScreen screen = w.Screen();
  EXPECT_EQ(screen.Row(1), "Ship Model                Ship Cost     Speed    Class");
  EXPECT_EQ(screen.Row(2), std::string(54, '-'));
  EXPECT_EQ(screen.Row(3), "1. Dart Skiff             500           9        A");
  EXPECT_EQ(screen.Row(5), "3. Marlin Runner          4000          7        C");
  EXPECT_EQ(screen.Row(7), "[PAUSE]");
}

TEST(Shipyard, BuyingRefusesWhatItMust) {
  struct Case {
    const char* Name;
    const char* Keys;
    bool OwnsShip;
    int Credits;
    const char* Said;
    bool ListShown;
  } cases[] = {
      {"one ship per citizen", " ", true, 9000,
       "Regulations allow for only one ship per citizen.  Sell your other one first.", false},
      {"zero leaves, other keys ignored", "9x\r0", false, 9000, "Buy which ship? (0 Quits) : 0",
       true},
      {"too few credits", "2 ", false, 1499, "that you do not have enough credits for that ship.",
       true},
      {"no record behind the number", "8 ", false, 9000,
       "The sales droid finds no such model in the shipyard's records.", true},
      {"declined", "1n", false, 9000, "Are you sure you want to buy the Dart Skiff? [Y/N] : N",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    StockTheShipyard(w);
    w.Player().HasShip = c.OwnsShip;
    w.Player().Credits = c.Credits;
    w.Play(c.Keys, BuyShip);
    EXPECT_NE(w.Text().find(c.Said), std::string::npos) << w.Text();
    EXPECT_EQ(w.Text().find("Dart Skiff") != std::string::npos, c.ListShown);
    EXPECT_EQ(static_cast<int>(w.Player().Credits), c.Credits);
    EXPECT_EQ(static_cast<bool>(w.Player().HasShip), c.OwnsShip);
  }
}

TEST(Shipyard, TheExactPriceBuysABareDockedShipAndLeavesNothing) {
  GameWorld w;
  StockTheShipyard(w);
  PlayerRecord& p = w.Player();
  p.Credits = 1500;
  p.KnownPlanet(2) = 1;
  p.Planet = 2;
  // Left over from a ship sold before: a purchase clears it all.
  p.Ship.HasComputer = p.Ship.Cloaked = 1;
  p.Ship.Torpedoes = 4;
  p.Ship.ShieldPoints = 70;
  p.Ship.Orbiting = 1;
  EXPECT_TRUE(w.Play("2ySea hawk\ry", BuyShip));
  EXPECT_EQ(static_cast<int>(p.Credits), 0);
  EXPECT_TRUE(p.HasShip);
  const ShipBlock& ship = p.Ship;
  EXPECT_EQ(ship.ShipModel.Str(), "Kestrel Courier");
  EXPECT_EQ(ship.ShipName.Str(), "Sea hawk");
  EXPECT_EQ(static_cast<int>(ship.ShipCost), 1500);
  EXPECT_EQ(ship.ShipClass, 'B');
  EXPECT_EQ(ship.ShipSpeed, 8);
  EXPECT_EQ(static_cast<int>(ship.MaxShieldPoints), 300);
  EXPECT_EQ(static_cast<int>(ship.MaxAstrofighters), 25);
  EXPECT_EQ(ship.HasComputer + ship.Cloaked + ship.HasCloak + ship.HasWaveMotionGun, 0);
  EXPECT_EQ(static_cast<int>(ship.Torpedoes) + ship.Astrofighters + ship.ShieldPoints, 0);
  EXPECT_TRUE(ship.Docked);
  EXPECT_FALSE(ship.Orbiting);
  EXPECT_TRUE(p.KnownPlanet(2));
  EXPECT_FALSE(p.KnownPlanet(3));
  EXPECT_EQ(p.Planet, 2);
  const std::string text = w.Text();
  EXPECT_NE(text.find("  \"Thank you very much for your recent order.  I am sure you will find"),
            std::string::npos);
  // Saved at once, as bought and named.
  const std::vector<PlayerRecord> saved = testing::StoredPlayers(w.Root());
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].Ship.ShipName.Str(), "Sea hawk");
  EXPECT_EQ(static_cast<int>(saved[0].Credits), 0);
}

TEST(Shipyard, TheNameIsTrimmedCapitalisedAndAskedUntilAccepted) {
  struct Case {
    const char* Name;
    const char* Typed;
    const char* Stored;
  } cases[] = {
      {"trailing spaces dropped", "nova   \ry", "Nova"},
      {"leading spaces kept", "  nova\ry", "  nova"},
      {"empty asks again", "\r   \rnova\ry", "Nova"},
      {"refused asks again", "old\rnnew one\ry", "New one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    StockTheShipyard(w);
    w.Player().Credits = 500;
    EXPECT_TRUE(w.Play(std::string("1y") + c.Typed, BuyShip));
    EXPECT_EQ(w.Player().Ship.ShipName.Str(), c.Stored);
  }
}

TEST(Shipyard, TheLotPaysHalfThePriceAndFixedSumsForTheFittings) {
  struct Case {
    const char* Name;
    void (*Fit)(ShipBlock&);
    int Value;
  } cases[] = {
      {"bare, odd price", [](ShipBlock&) {}, 5000},
      {"computer, torpedoes, fighters, shields",
       [](ShipBlock& b) {
         b.HasComputer = 1;
         b.Torpedoes = 3;
         b.Astrofighters = 10;
         b.ShieldPoints = 100;
       },
       7500},
      {"every system",
       [](ShipBlock& b) {
         b.HasCloak = b.HasFrequencyAdjuster = b.HasComputer = b.HasShockCannons = 1;
         b.HasLaserCannons = b.HasPhaserBanks = b.HasWaveMotionGun = b.HasTurbolasers = 1;
       },
       5000 + 2500 + 1500 + 250 + 5000 + 400 + 2500 + 50000 + 25000},
      {"an engaged cloak adds nothing", [](ShipBlock& b) { b.Cloaked = 1; }, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PlayerRecord p = testing::TestPlayer();
    p.HasShip = 1;
    p.Ship.ShipCost = 10001;
    c.Fit(p.Ship);
    EXPECT_EQ(TradeInValue(p), c.Value);
  }
}

TEST(Shipyard, SellingTakesTheOfferOrLeavesEverything) {
  for (const char* answer : {"y ", "n"}) {
    SCOPED_TRACE(answer);
    GameWorld w;
    PlayerRecord& p = w.Player();
    p.HasShip = 1;
    p.Ship.ShipCost = 10001;
    p.Ship.ShipName.Set("Nova");
    p.Ship.ShipModel.Set("Dart Skiff");
    p.Ship.HasComputer = 1;
    EXPECT_TRUE(w.Play(answer, SellShip));
    EXPECT_NE(w.Text().find("The lot offers you 5250 credits.  Accept? "), std::string::npos);
    const bool sold = answer[0] == 'y';
    EXPECT_EQ(static_cast<int>(p.Credits), sold ? 100 + 5250 : 100);
    EXPECT_EQ(static_cast<bool>(p.HasShip), !sold);
    EXPECT_EQ(p.Ship.ShipName.Str(), sold ? "None" : "Nova");
    EXPECT_EQ(p.Ship.ShipModel.Str(), sold ? "None" : "Dart Skiff");
    EXPECT_EQ(w.Text().find("[PAUSE]") != std::string::npos, sold);
  }
}

TEST(Shipyard, NoShipNoSale) {
  GameWorld w;
  EXPECT_TRUE(w.Play(" ", SellShip));
  EXPECT_NE(w.Text().find("You do not own a ship to sell.\n\n[PAUSE]"), std::string::npos);
}

}  // namespace
}  // namespace skarn
