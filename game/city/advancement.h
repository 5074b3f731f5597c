// Griedo's rank official (the restaurant's R): a level for those with the experience, hitpoints
// by Vitality, and a Loknar every sixth level.
#pragma once

#include <cstdint>

#include "game/core/session.h"

namespace skarn {

void RequestAdvancement(Session& s);

// Experience a player of `level` needs to advance: (level + 1)^2 * 250.
[[nodiscard]] std::int32_t ExperienceNeeded(int level);
// Hitpoints a level brings, by Vitality.
[[nodiscard]] int HitpointsPerLevel(int vitality);

}  // namespace skarn
