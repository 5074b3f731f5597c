// The daily maintenance, run by the first caller of a new calendar day during login, with its
// progress on that caller's screen.
#pragma once

#include "game/core/session.h"

namespace skarn {

// Claims today in misc.dat (so of several nodes starting together only one goes on) and runs
// RunMaintenance when a new day has begun. Called right after login saved the current player.
void CheckNewDay(Session& s);

// Every step in order: the logs rotated, the message base trimmed, today stored, the Net-Wall
// cleared on the first of the month, the allowances given back and every character a day older,
// inactive characters deleted (never the caller's own), a crowded slot table emptied.
void RunMaintenance(Session& s);

}  // namespace skarn
