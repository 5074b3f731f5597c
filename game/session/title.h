// The screens around entering the game and its reading matter.
#pragma once

#include "game/core/session.h"

namespace skarn {

void TitleScreen(Session& s);
void ShowInstructions(Session& s);
void ShowStory(Session& s);
void ShowHeroes(Session& s);
void ArrivalMailAndNews(Session& s);
void NewsMenu(Session& s);

}  // namespace skarn
