// Main-menu G: Griedo's Restaurant, where the character itself changes.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its services (the rank official is in advancement.h).
void RestaurantMenu(Session& s);
void ChangeAlias(Session& s);
void RenameShip(Session& s);
void TakeOddJob(Session& s);
void OrderMeal(Session& s);
// The triple-confirmed start over; the creation dialogue runs on the player's own record.
void ResetCharacter(Session& s);

}  // namespace skarn
