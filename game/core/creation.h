// A new character: the creation dialogue at the first visit, and the start over of a reset.
#pragma once

#include "game/core/session.h"

namespace skarn {

// The creation dialogue; fills CurrentPlayer (the caller of it writes the record).
void CreateCharacter(Session& s);
// Appends the character just created; the record number is fixed under the users-file lock.
void StoreNewCharacter(Session& s);
// Starts the current character over on its own record and slot (Griedo's reset).
void StartCharacterOver(Session& s);
// Stats, hitpoints and credits a new character of a race starts with.
void SetStartingValues(PlayerRecord& p, const SettingsRecord& settings, bool resetOfWinner);
// "the game is full" and the end of the visit.
[[noreturn]] void GameFull(Session& s);

}  // namespace skarn
