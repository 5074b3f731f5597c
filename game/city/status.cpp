// Main-menu Y: the character at a glance; the labels come with the screen, the values land
// beside them.
#include "game/city/status.h"

#include <string>

#include "common/console.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

void At(door::Door& line, int column, int row, std::string_view text) {
  line.MoveCursor(column, row);
  line.Write(text);
}

void At(door::Door& line, int column, int row, long long n) {
  At(line, column, row, std::to_string(n));
}

}  // namespace

void ShowStatus(Session& s) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  CheckIncomingPage(s);
  line.ClearScreen();
  ShowScreen(line, s.Files, 'c');
  SetColor(line, 15);
  At(line, 18, 2, Untrusted(line, p.Alias.View()));
  At(line, 13, 5, p.HitPoints);
  At(line, 52, 5, p.MaxHitPoints);
  At(line, 13, 6, p.Strength);
  At(line, 52, 6, p.Dexterity);
  At(line, 13, 7, p.Agility);
  At(line, 52, 7, p.Vitality);
  At(line, 13, 8, p.Charisma);
  At(line, 52, 8, p.Intelligence);
  At(line, 13, 9, Untrusted(line, p.Weapon.WeaponName.View()));
  At(line, 52, 9, Untrusted(line, p.Armor.ArmorName.View()));
  At(line, 13, 10, p.Credits);
  At(line, 52, 10, p.BankCredits);
  At(line, 13, 11, std::string(1, p.Sex));
  At(line, 52, 11, p.Experience);
  At(line, 13, 12, p.Wins);
  At(line, 52, 12, p.Losses);
  At(line, 13, 13, p.Level);
  At(line, 52, 13, p.Loknars);
  line.MoveCursor(21, 15);
  ShowRaceName(line, p.Race);
  At(line, 21, 16, p.HasShip ? Untrusted(line, p.Ship.ShipName.View()) : "None");
  At(line, 21, 17, p.HasShip ? Untrusted(line, p.Ship.ShipModel.View()) : "None");
  At(line, 21, 19, p.StreetFightsLeft);
  At(line, 21, 20, p.JumpsLeft);
  At(line, 21, 21, p.PlayerFightsLeft);
  line.MoveCursor(1, 23);
  Pause(line);
}

}  // namespace skarn
