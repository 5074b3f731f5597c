// Main-menu A: the fights of the street.
#pragma once

#include <optional>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// The offer, and the fight when it is taken.
void OfferStreetFight(Session& s);
// The offer alone: spends a fight of the day when one is shown; the opponent when accepted.
std::optional<MonsterRecord> StreetFightOffer(Session& s);

}  // namespace skarn
