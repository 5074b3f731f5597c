// Bridge B and R: the ships in orbit, and the Red Alert attack on one of them.
#pragma once

#include "game/core/session.h"

namespace skarn {

void Scanners(Session& s);
void AttackOrbitingShip(Session& s);

}  // namespace skarn
