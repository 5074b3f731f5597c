// What `skarnoth --help` says: the switches a BBS starts the game with.
#pragma once

#include <string>
#include <vector>

namespace skarn {

// Shows the switches and returns true when the command line asks for them.
bool ShowUsageIfAsked(const std::vector<std::string>& args);

}  // namespace skarn
