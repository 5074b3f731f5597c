// Connecting the caller to a character: found by the caller's names, or created.
#pragma once

#include "game/session/session.h"

namespace skarn {

void Login(Session& s);
// The creation dialogue; fills CurrentPlayer (the caller of it writes the record).
void CreateCharacter(Session& s);
// Starts the current character over on its own record and slot (Griedo's reset).
void StartCharacterOver(Session& s);
// Stats, hitpoints and credits a new character of a race starts with.
void SetStartingValues(PlayerRecord& p, const SettingsRecord& settings, bool resetOfWinner);

}  // namespace skarn
