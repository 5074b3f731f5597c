// The bar's attack room: the players who can be attacked on this planet, and the attack itself.
// The defender is away from the game and fought as an opponent built from its record.
#pragma once

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// Bar key A.
void AttackRoomMenu(Session& s);
// L: the attackable players, twenty a page.
void ListAttackablePlayers(Session& s);
// A: choose a defender by part of its alias, and fight.
void AttackPlayer(Session& s);

// On this planet, not in the game, the lodge or a ship, not beaten today, and not the caller.
[[nodiscard]] bool Attackable(const Session& s, const PlayerRecord& p);

}  // namespace skarn
