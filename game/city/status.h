// Main-menu Y: the character's status screen.
#pragma once

#include "game/core/session.h"

namespace skarn {

void ShowStatus(Session& s);

}  // namespace skarn
