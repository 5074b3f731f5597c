// Main-menu S: the shipyard. One ship per citizen, bought bare, named at once, sold to the lot.
#include "game/starship/shipyard.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kShipyardCommands[] = {
    {'?'},        {'B', BuyShip}, {'I', ShowClassDetails}, {'L', ListShips},
    {'Q', Leave}, {'S', SellShip}};

// A damaged catalogue may hold anything in the class byte; only a printable one is shown.
char Printable(char c) { return c >= ' ' && c <= '~' ? c : ' '; }

std::vector<ShipRecord> ShowShipList(Session& s) {
  door::Door& line = s.Line;
  std::vector<ShipRecord> ships = LoadCatalogue<ShipRecord>(s.Files, ShipsFileName);
  line.ClearScreen();
  SayLines(line, 15, {"Ship Model                Ship Cost     Speed    Class"});
  SayLines(line, 14, {std::string(54, '-')});
  SetColor(line, 11);
  for (std::size_t i = 0; i < ships.size(); ++i) {
    const ShipRecord& ship = ships[i];
    line.Write(std::to_string(i + 1) + ". " + Untrusted(line, ship.Model.View()));
    AtColumn(line, 27);
    line.Write(std::to_string(ship.Cost));
    AtColumn(line, 41);
    line.Write(std::to_string(ship.Speed));
    AtColumn(line, 50);
    line.WriteLine(std::string(1, Printable(ship.Class)));
  }
  BlankLines(line, 1);
  return ships;
}

// Trailing spaces go, leading ones stay, the first letter is upper-cased; asked until the
// player is happy with something that is left.
std::string AskShipName(door::Door& line) {
  for (;;) {
    SayRuns(line, {{11, "What is this ship's name? : "}});
    std::string name = line.ReadField(14, true);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) continue;
    name[0] = UpperCase(name.substr(0, 1))[0];
    BlankLines(line, 1);
    SayRuns(line, {{14, "Are you happy with the name "}, {15, name}, {14, "? "}});
    if (AskYesNo(line) == 'Y') return name;
  }
}

void FitOut(PlayerRecord& p, const ShipRecord& model) {
  ShipBlock& ship = p.Ship;
  p.HasShip = 1;
  ship.ShipModel = model.Model;
  ship.ShipCost = model.Cost;
  ship.ShipSpeed = model.Speed;
  ship.ShipClass = model.Class;
  ship.ShipName.Set("None");
  ship.HasCloak = ship.Cloaked = ship.HasFrequencyAdjuster = ship.HasComputer = 0;
  ship.HasShockCannons = ship.HasLaserCannons = ship.HasTurbolasers = ship.HasPhaserBanks = 0;
  ship.Torpedoes = ship.Astrofighters = ship.ShieldPoints = 0;
  ship.HasWaveMotionGun = 0;
  ship.ShipText = model.Text;
  ship.MaxShieldPoints = static_cast<std::int16_t>(model.ShieldCapacity & 0xFFFF);
  ship.MaxAstrofighters = static_cast<std::int16_t>(model.FighterCapacity & 0xFFFF);
  ship.Docked = 1;
  ship.Orbiting = 0;
  ship.RedAlert = 0;
}

}  // namespace

void ShipyardMenu(Session& s) {
  RunMenu(s, {.Section = 'o', .BlankLinesAfterEcho = 1, .Commands = kShipyardCommands});
}

void ListShips(Session& s) {
  ShowShipList(s);
  Pause(s.Line);
}

void BuyShip(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (p.HasShip) {
    SayLinesAndPause(
        line, 12, {"Regulations allow for only one ship per citizen.  Sell your other one first."});
    return;
  }
  const std::vector<ShipRecord> ships = ShowShipList(s);
  WriteAlternating(line, 15, 14, {"Buy which ship? (", "0 Quits", ") : "});
  const char key = ReadKeyOf(line, "012345678");
  line.WriteLine(std::string(1, key));
  BlankLines(line, 1);
  if (key == '0') return;
  const std::size_t n = static_cast<std::size_t>(key - '0');
  if (n > ships.size()) {
    SayLinesAndPause(line, 12, {"The sales droid finds no such model in the shipyard's records."});
    return;
  }
  const ShipRecord& model = ships[n - 1];
  if (p.Credits < model.Cost) {
    SayLinesAndPause(line, 10,
                     {"  The sales droid checks your financial situation and explains politely",
                      "that you do not have enough credits for that ship.  He suggestes you",
                      "drop by Universal Savings first."});
    return;
  }
  SayRuns(line, {{14, "Are you sure you want to buy the "},
                 {13, Untrusted(line, model.Model.View())},
                 {14, "? "}});
  if (AskYesNo(line) != 'Y') return;
  p.Credits = p.Credits - model.Cost;
  FitOut(p, model);
  SayLines(line, 10,
           {"  You transfer the appropriate amount of credits over to the salesdroid.",
            "He hands you a datapad with the registration codes and tells you that by",
            "the time you reach the space docks, your ship will be in the docking bays."});
  BlankLines(line, 1);
  SaySpeech(line, 14,
            {"  Thank you very much for your recent order.  I am sure you will find",
             "her a fine ship.  She is waiting for you in docking bay 94.  Keep in mind",
             "that she is a bare ship: no shields, no weapons, no systems of any kind.",
             "Weapons and shields are sold at Star Blazers, right across the street.",
             "Have a nice day, and fly safely."});
  BlankLines(line, 1);
  p.Ship.ShipName.Set(AskShipName(line));
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, p);
}

void ShowClassDetails(Session& s) {
  door::Door& line = s.Line;
  WriteAlternating(line, 14, 15, {"Detailed information on which class of ship? [", "A-H", "] : "});
  const char letter = ReadKeyOf(line, "ABCDEFGH");
  line.WriteLine(std::string(1, letter));
  BlankLines(line, 1);
  line.ClearScreen();
  ShowScreen(line, s.Files, static_cast<char>(letter + 20));
  line.MoveCursor(1, 24);
  Pause(line);
}

void SellShip(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!p.HasShip) {
    SayLinesAndPause(line, 12, {"You do not own a ship to sell."});
    return;
  }
  const std::int32_t price = TradeInValue(p);
  SayRuns(line,
          {{14, "The lot offers you "}, {15, std::to_string(price)}, {14, " credits.  Accept? "}});
  if (AskYesNo(line) != 'Y') return;
  AddCapped(p.Credits, price);
  p.HasShip = 0;
  p.Ship.ShipName.Set("None");
  p.Ship.ShipModel.Set("None");
  SayLinesAndPause(line, 10,
                   {"  You watch rather sadly as the wrecker droids haul your ship off to",
                    "the junk yards.  She served you well, but there is no room for sentiment",
                    "out among the stars.  When the time comes to face the Skarnoth, you mean",
                    "to stand on the bridge of the best ship that money can buy.  You pocket",
                    "the credits and walk back into the city."});
}

std::int32_t TradeInValue(const PlayerRecord& p) {
  const ShipBlock& ship = p.Ship;
  // Summed wide and held to the record's 32 bits, so no fitting of a damaged record wraps.
  long long value = ship.ShipCost / 2;
  if (ship.HasCloak) value += 2500;
  if (ship.HasFrequencyAdjuster) value += 1500;
  if (ship.HasComputer) value += 250;
  if (ship.HasShockCannons) value += 5000;
  if (ship.HasLaserCannons) value += 400;
  if (ship.HasPhaserBanks) value += 2500;
  if (ship.HasWaveMotionGun) value += 50000;
  if (ship.HasTurbolasers) value += 25000;
  value += 500LL * ship.Torpedoes + 25LL * ship.Astrofighters + 5LL * ship.ShieldPoints;
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

}  // namespace skarn
