// What the game shows of the league its board is in (league.toml): the standings of all boards
// with the league's heroes, and the league's news of the day. A board in no league shows none of
// it, and its menus stay as they are.
#pragma once

#include <optional>

#include "common/league_config.h"
#include "game/core/session.h"

namespace skarn {

// The league this board is in; nothing without a league.toml, or with one that does not read.
std::optional<league::LeagueConfig> BoardLeague(const Session& s);

// Every board's best players in the league's order, then who won the game where and when.
void LeagueStandingsScreen(Session& s);

// "Across the league": the league's news of today and yesterday, before the news offer.
void AcrossTheLeague(Session& s, const league::LeagueConfig& league);

}  // namespace skarn
