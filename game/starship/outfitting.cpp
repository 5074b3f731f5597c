// Main-menu E: Star Blazers, the outfitter. An item's place in items.dat decides what it is; the
// ship's class (and for the cloak the race) decides whether it fits.
#include "game/starship/outfitting.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/numbers.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr int kItemCount = 11;
constexpr int kShieldPoints = 1, kAstrofighters = 2, kTorpedoes = 5, kCloak = 7;
constexpr int kMostTorpedoes = 10;

constexpr MenuCommand kOutfittingCommands[] = {
    {'?'}, {'B', BuyItem}, {'I', ShowItemInfo}, {'L', ListItems}, {'Q', Leave}};

// The classes that can carry each item, in items.dat order.
constexpr std::string_view kCarriedBy[kItemCount] = {
    "ABCDEFGH", "ABCDEFGH", "ABCDEFGH", "ABCD", "FGH", "DEFGH", "E", "DEFGH", "EFGH", "GH", "H"};
constexpr char kInfoScreen[kItemCount] = {'3', '4', '5', '6', '7', '8', '9', '<', '>', '/', ':'};

struct System {
  int Item;
  Bool ShipBlock::*Field;
  std::string_view Question;
  std::string_view Offered;
  int OfferColour;
  std::string_view Receipt;
};
constexpr std::string_view kA = "Do you really wish to purchase a ";
constexpr std::string_view kThe = "Do you really wish to purchase ";
constexpr System kSystems[] = {
    {3, &ShipBlock::HasComputer, kA, "Ship Computer", 12, "Ship Computer"},
    {4, &ShipBlock::HasLaserCannons, kThe, "Laser Cannons", 12, "Laser Cannons"},
    {6, &ShipBlock::HasFrequencyAdjuster, kA, "Frequency Adjuster", 12, "Frequency Adjuster"},
    {7, &ShipBlock::HasCloak, kA, "Cloaking Device", 12, "Cloaking Shield"},
    {8, &ShipBlock::HasPhaserBanks, kThe, "Phaser Banks", 12, "Phaser Banks"},
    {9, &ShipBlock::HasShockCannons, kThe, "Shock Cannons", 12, "Shock Cannons"},
    {10, &ShipBlock::HasTurbolasers, kThe, "Turbolaser Batteries", 12, "Turbolaser Batteries"},
    {11, &ShipBlock::HasWaveMotionGun, kA, "WaveMotion Gun", 28, "WaveMotion Gun"},
};

// A refusal of the systems' counter, which ends with a line end after the pause.
void RefuseSystem(door::Door& line, std::initializer_list<std::string_view> lines) {
  BlankLines(line, 1);
  SayLinesAndPause(line, 12, lines);
  line.WriteLine();
}

void NotDesigned(door::Door& line) {
  RefuseSystem(line,
               {"  The ship you are registered as owning was not designed to carry that item.",
                "It is impossible to fit your ship with it.  Please choose another item."});
}

void DroidConfused(door::Door& line) {
  SayLinesAndPause(line, 10,
                   {"  The droid asks you to speak more clearly.  Suddenly embarassed, you",
                    "realize that what you said made no sense at all.  You must select the",
                    "desired item by entering the correct number."});
}

std::vector<ItemRecord> ShowItemList(Session& s) {
  door::Door& line = s.Line;
  std::vector<ItemRecord> items = LoadCatalogue<ItemRecord>(s.Files, ItemsFileName);
  line.ClearScreen();
  SayLines(line, 15, {"Item Name                                                 Cost"});
  SayLines(line, 14, {std::string(65, '-')});
  SetColor(line, 11);
  for (std::size_t i = 0; i < items.size(); ++i) {
    line.Write(ListNumber(static_cast<int>(i + 1)) + Untrusted(line, items[i].Name.View()));
    AtColumn(line, 59);
    line.WriteLine(std::to_string(items[i].Cost));
  }
  BlankLines(line, 1);
  return items;
}

// The number typed after the list: 0 quits (nothing), anything but 1..count gets the droid.
std::optional<int> AskItem(door::Door& line, std::string_view question, std::size_t count) {
  WriteAlternating(line, 14, 15, {question, "0 Quits", ") : "});
  const std::string typed = line.ReadLine();
  BlankLines(line, 1);
  if (typed == "0") return std::nullopt;
  const std::optional<std::int32_t> n = ParseInt32(typed);
  if (!n || *n < 1 || static_cast<std::size_t>(*n) > count) {
    DroidConfused(line);
    return std::nullopt;
  }
  return *n;
}

void Receipt(door::Door& line, const std::string& bought, long long paid) {
  SayLines(line, 10,
           {"  You transfer the credits over to Star Blazers Inc and the check-out droid",
            "hands you your receipt."});
  BlankLines(line, 1);
  SayRuns(line, {{14, "Item Purchased..: "}, {11, bought}});
  line.WriteLine();
  SayRuns(line, {{14, "Price Paid......: "}, {11, std::to_string(paid) + " Credits"}});
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
}

// Shield points, astrofighters and torpedoes: as many as fit and the credits pay for.
void BuyQuantity(Session& s, const ItemRecord& item, int room, std::string_view prompt,
                 std::string_view unit, const std::function<void(int)>& add) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const long long cost = item.Cost;
  long long most = room;
  if (p.Credits < cost * most) most = p.Credits / cost;
  BlankLines(line, 1);
  SayRuns(line, {{14, prompt}, {15, std::to_string(most) + " MAX"}, {14, ") : "}});
  SetColor(line, 11);
  const std::optional<std::int32_t> k = ParseInt32(line.ReadLine());
  if (!k || *k < 0) return;
  if (*k > most) {
    BlankLines(line, 2);
    SayLinesAndPause(line, 12, {"That number exceeds the maximum that you can currently buy."});
    return;
  }
  if (*k == 0) return;
  add(*k);
  p.Credits = static_cast<std::int32_t>(p.Credits - *k * cost);
  BlankLines(line, 2);
  Receipt(line, std::to_string(*k) + std::string(unit), *k * cost);
}

void BuySystem(Session& s, const ItemRecord& item, const System& system) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  Bool& fitted = p.Ship.*system.Field;
  if (fitted) {
    RefuseSystem(line,
                 {"  Records indicate that your ship is already equipped with that item and does",
                  "not require a new one.  Please choose a different item."});
    return;
  }
  if (!ClassCarries(p.Ship.ShipClass, system.Item)) {
    NotDesigned(line);
    return;
  }
  if (system.Item == kCloak && p.Race != 'R' && p.Race != 'K') {
    RefuseSystem(line,
                 {"  Due to a ridiculous galactic treaty, only Romulans and Klingons are able",
                  "to purchase cloaking technology.  Bummer, huh?"});
    return;
  }
  BlankLines(line, 1);
  SayRuns(line, {{14, system.Question},
                 {system.OfferColour, system.Offered},
                 {14, "? ["},
                 {15, "Y/N"},
                 {14, "] : "}});
  const char answer = ReadKeyOf(line, "YN");
  SayRuns(line, {{15, std::string_view(&answer, 1)}});
  if (answer == 'N') return;
  fitted = 1;
  p.Credits = p.Credits - item.Cost;
  line.WriteLine();
  BlankLines(line, 1);
  Receipt(line, std::string(system.Receipt), item.Cost);
}

}  // namespace

bool ClassCarries(char shipClass, int item) {
  if (item < 1 || item > kItemCount) return false;
  return shipClass != '\0' && kCarriedBy[item - 1].find(shipClass) != std::string_view::npos;
}

void OutfittingMenu(Session& s) { RunMenu(s, {.Section = 'p', .Commands = kOutfittingCommands}); }

void ListItems(Session& s) {
  ShowItemList(s);
  Pause(s.Line);
}

void ShowItemInfo(Session& s) {
  door::Door& line = s.Line;
  const std::vector<ItemRecord> items = ShowItemList(s);
  const std::optional<int> n = AskItem(line, "Information On Which Item? (", items.size());
  if (!n) return;
  line.ClearScreen();
  if (*n <= kItemCount) ShowScreen(line, s.Files, kInfoScreen[*n - 1]);
  line.MoveCursor(1, 23);
  Pause(line);
}

void BuyItem(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!p.HasShip) {
    line.ClearScreen();
    SayLinesAndPause(line, 12,
                     {"  You must be a registered starship owner if you wish to buy items at Star",
                      "Blazers.  Come back when you have a ship."});
    return;
  }
  const std::vector<ItemRecord> items = ShowItemList(s);
  const std::optional<int> n = AskItem(line, "Buy Which Item? (", items.size());
  if (!n) return;
  const ItemRecord& item = items[*n - 1];
  // A price below one credit is no price: the catalogue is damaged, and selling at it would
  // give credits away or divide by nothing.
  if (item.Cost < 1) {
    SayLinesAndPause(line, 12, {"The check-out droid finds no price for that item."});
    return;
  }
  if (p.Credits < item.Cost) {
    SayLinesAndPause(
        line, 12,
        {"  The check-out droid quickly points out that you do not have enough credits",
         "to purchase that item.  It suggests you visit the bank first."});
    return;
  }
  ShipBlock& ship = p.Ship;
  switch (*n) {
    case kShieldPoints:
      BuyQuantity(s, item, static_cast<std::uint16_t>(ship.MaxShieldPoints - ship.ShieldPoints),
                  "Buy how many shield points? (", " Shield Points",
                  [&](int k) { ship.ShieldPoints += static_cast<std::int16_t>(k); });
      return;
    case kAstrofighters:
      BuyQuantity(s, item, static_cast<std::uint16_t>(ship.MaxAstrofighters - ship.Astrofighters),
                  "Buy how many Astrofighters? (", " Astrofighters",
                  [&](int k) { ship.Astrofighters += static_cast<std::int16_t>(k); });
      return;
    case kTorpedoes:
      if (!ClassCarries(ship.ShipClass, kTorpedoes)) {
        NotDesigned(line);
        return;
      }
      BuyQuantity(s, item, static_cast<std::uint8_t>(kMostTorpedoes - ship.Torpedoes),
                  "Buy how many Photon Torpedos? (", " Photon Torpedo(s)",
                  [&](int k) { ship.Torpedoes += static_cast<std::int16_t>(k); });
      return;
    default:
      for (const System& system : kSystems)
        if (system.Item == *n) BuySystem(s, item, system);
  }
}

}  // namespace skarn
