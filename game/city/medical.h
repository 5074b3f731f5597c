// Main-menu M: the medical centre.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The menu loop, and its two treatments.
void MedicalCentreMenu(Session& s);
void HealFully(Session& s);
void HealPartly(Session& s);

}  // namespace skarn
