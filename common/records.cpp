/*
 * Gives weapon and armour records their empty state and tests for it by name alone, so a zeroed
 * record still counts as carrying something.
 */
#include "common/records.h"

void SetNoWeapon(WeaponRecord& weapon) {
  weapon.WeaponName.Set("None");
  weapon.WeaponDamage = 0;
  weapon.WeaponMultiplier = 0;
  weapon.WeaponCost = 0;
}

void SetNoArmor(ArmorRecord& armor) {
  armor.ArmorName.Set("None");
  armor.ArmorClass = 10;
  armor.ArmorCost = 0;
}

bool CarriesWeapon(const PlayerRecord& player) { return !(player.Weapon.WeaponName == "None"); }

bool WearsArmor(const PlayerRecord& player) { return !(player.Armor.ArmorName == "None"); }
