// The main menu and the small screens it owns (time left, help, quit).
#pragma once

#include "game/core/session.h"

namespace skarn {

// One pass: check for a page, draw, read one key of the menu's set, run its location.
void MainMenu(Session& s);
void HelpMenu(Session& s);

}  // namespace skarn
