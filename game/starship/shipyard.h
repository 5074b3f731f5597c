// Main-menu S: the shipyard.
#pragma once

#include <cstdint>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// The menu loop, and its commands.
void ShipyardMenu(Session& s);
void ListShips(Session& s);
void BuyShip(Session& s);
void ShowClassDetails(Session& s);
void SellShip(Session& s);
// What the lot pays for the player's ship: half its price and fixed sums for what is fitted.
[[nodiscard]] std::int32_t TradeInValue(const PlayerRecord& p);

}  // namespace skarn
