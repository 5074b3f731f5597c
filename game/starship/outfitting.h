// Main-menu E: Star Blazers, which fits out the player's ship.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its commands.
void OutfittingMenu(Session& s);
void ListItems(Session& s);
void ShowItemInfo(Session& s);
void BuyItem(Session& s);

// Whether a ship of `shipClass` can carry item `item` (1-based, items.dat order), leaving the
// cloak's race rule aside.
[[nodiscard]] bool ClassCarries(char shipClass, int item);

}  // namespace skarn
