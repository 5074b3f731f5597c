// Connecting the caller to a character: found by the caller's names, or created.
#pragma once

#include "game/core/session.h"

namespace skarn {

void Login(Session& s);

}  // namespace skarn
