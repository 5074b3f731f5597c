// The Latinum Lodge (rooms that end a visit safely) and the Loknar master (stats for crystals).
#pragma once

#include "game/core/session.h"

namespace skarn {

// Main-menu L, and where a login starts when the character was left in a room.
void LodgeMenu(Session& s);
// Takes a room and ends the visit: sets InLodge and QuitRequested, which closes the lodge.
void RentRoom(Session& s);
// Main-menu F: one Loknar raises one stat by one point, up to 18.
void LoknarMaster(Session& s);
// What follows each raise.
void MasterBlessing(Session& s);

}  // namespace skarn
