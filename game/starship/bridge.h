// The space docks and the bridge. A ship is no record of its own but the ship fields of the
// player record; every command aboard works on CurrentPlayer.
#pragma once

#include <string_view>

#include "game/core/session.h"

namespace skarn {

// However the visit ends: shields lost to a Borg fight left half-way, and a ship caught in warp
// put in orbit, so the next visit finds it consistent.
void SecureShipAtExit(Session& s);

// Main-menu D: the space docks, which lead aboard a ship the player owns.
void EnterDocks(Session& s);
// The bridge, until the player leaves the ship or quits in orbit (QuitRequested is then set).
void BridgeMenu(Session& s);
// "[K] Label": one line of the bridge and battle menus.
void ShowMenuLine(Session& s, char key, std::string_view label);
void ShipStatistics(Session& s);
void ShipComputer(Session& s);
void ToggleCloak(Session& s);
void TakeOff(Session& s);
void LandShip(Session& s);

}  // namespace skarn
