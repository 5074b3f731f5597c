// Text shown a page at a time, and the ranked list of every player.
#pragma once

#include <string_view>

#include "common/gamefiles.h"
#include "door/door.h"

namespace skarn {

// Coloured lines ("<colour> !<text>"): 20 lines a page, Enter or C goes on, S stops.
void ShowColourFile(door::Door& line, const GameDir& files, std::string_view name);
// Plain text in the colour already set: 22 lines a page, C goes on, S stops.
void ShowPlainFile(door::Door& line, const GameDir& files, std::string_view name);
// Every player by experience; the caller saves the current player first so it shows as it is.
void ShowPlayerList(door::Door& line, const GameDir& files);

}  // namespace skarn
