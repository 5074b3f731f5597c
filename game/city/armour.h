// Main-menu K: the armour shop.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its commands.
void ArmourShopMenu(Session& s);
void ListArmour(Session& s);
void BuyArmour(Session& s);
void SellArmour(Session& s);

}  // namespace skarn
