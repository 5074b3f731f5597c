// Planet 21, the Fortress of Darkness: the end of the game.
#pragma once

#include "game/core/session.h"

namespace skarn {

// Planet 21: the WaveMotion Gun's one shot, Lord Knull and the heroes list.
void FortressOfDarkness(Session& s);
// The WaveMotion Gun's timing game: true when the key came while "0 " stood on the screen.
[[nodiscard]] bool WaveMotionShot(Session& s);
// Adds the current player to heros.dat (made with its heading by the first winner).
void AddGalacticHero(Session& s);

}  // namespace skarn
