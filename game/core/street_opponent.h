// The opponents of the street: monsters.dat, ten to a planet tier. The street fights draw from it,
// and so do the boarders of a lost ship battle.
#pragma once

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// An opponent of the current planet's tier from monsters.dat (boarders are drawn the same way).
MonsterRecord DrawStreetOpponent(Session& s);

}  // namespace skarn
