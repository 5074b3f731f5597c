// Main-menu W: Weapons World. One weapon per citizen; it sells back for half its price.
#include "game/city/weapons.h"

#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/errors.h"
#include "game/city/shop.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kWeaponCommands[] = {
    {'?'}, {'B', BuyWeapon}, {'L', ListWeapons}, {'Q', Leave}, {'S', SellWeapon}};

std::vector<WeaponRecord> ShowWeaponList(Session& s) {
  door::Door& line = s.Line;
  std::vector<WeaponRecord> weapons = LoadCatalogue<WeaponRecord>(s.Files, WeaponsFileName);
  line.ClearScreen();
  SayLines(line, 15, {"Weapon Name                  Min Damage    Max Damage     Cost"});
  SayLines(line, 14, {std::string(65, '-')});
  SetColor(line, 11);
  for (std::size_t i = 0; i < weapons.size(); ++i) {
    const WeaponRecord& w = weapons[i];
    line.Write(ListNumber(static_cast<int>(i + 1)) + Untrusted(line, w.WeaponName.View()));
    AtColumn(line, 30);
    line.Write(std::to_string(w.WeaponDamage));
    AtColumn(line, 44);
    line.Write(std::to_string(w.WeaponDamage * w.WeaponMultiplier));
    AtColumn(line, 59);
    line.WriteLine(std::to_string(w.WeaponCost));
  }
  return weapons;
}

}  // namespace

void WeaponShopMenu(Session& s) { RunMenu(s, {.Section = 'j', .Commands = kWeaponCommands}); }

void ListWeapons(Session& s) {
  ShowWeaponList(s);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void BuyWeapon(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (CarriesWeapon(p)) {
    line.ClearScreen();
    SayLinesAndPause(line, 12,
                     {"  Regulations require that each citizen may own only one weapon at a time.",
                      "You must first sell the weapon you are carrying."});
    return;
  }
  const std::vector<WeaponRecord> weapons = ShowWeaponList(s);
  const ListChoice choice = AskListChoice(line, "Buy Which Weapon? (", weapons.size());
  if (choice.Answer == ListAnswer::Quit) return;
  if (choice.Answer == ListAnswer::Invalid) {
    SayLinesAndPause(line, 10,
                     {"  The clerk gives you a confused expression.  Suddenly embarassed, you",
                      "realize what you said made no sense at all.  You must select the",
                      "desired weapon by entering the correct number."});
    return;
  }
  const WeaponRecord& chosen = weapons[choice.Index];
  if (p.Credits < chosen.WeaponCost) {
    SayLinesAndPause(line, 12,
                     {"  The clerk kindly points out that you do not have enough credits",
                      "to purchase that weapon.  He suggests you visit the bank first."});
    return;
  }
  SayLines(line, 10,
           {"  The clerk walks over to the display rack and grabs the weapon you",
            "requested.  Bringing it to you, he sets it on the counter."});
  BlankLines(line, 1);
  SaySpeech(line, 14,
            {"  We just got these in stock today.  That is a good weapon.  Ideal for",
             "home defense.  Yep, also good for getting rid of cockroaches too.  Heh,",
             "heh, heh.  Thanks for the business pal.  Come back any time."});
  BlankLines(line, 1);
  p.Weapon = chosen;
  p.Credits -= chosen.WeaponCost;
  Pause(line);
}

void SellWeapon(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!CarriesWeapon(p)) {
    SayLinesAndPause(line, 12, {"You do not have a weapon to sell."});
    return;
  }
  const std::int32_t price = p.Weapon.WeaponCost / 2;
  SetColor(line, 10);
  BlankLines(line, 1);
  line.WriteLine("The clerk offers you " + std::to_string(price) + " credits.");
  if (!SellBack(s, p.Weapon.WeaponName.View(), price)) return;
  SetNoWeapon(p.Weapon);
  SayLinesAndPause(line, 10,
                   {"The clerk transfers the credits to your account and takes your weapon."});
}

}  // namespace skarn
