// Main-menu W: Weapons World.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its commands.
void WeaponShopMenu(Session& s);
void ListWeapons(Session& s);
void BuyWeapon(Session& s);
void SellWeapon(Session& s);

}  // namespace skarn
