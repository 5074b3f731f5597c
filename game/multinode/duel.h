// The live duel between two callers on different nodes. The challenge and its answer travel as
// pages; during the duel each game writes its strikes into the other's duel file and reads its
// own, through the link between the two games (duel_link.h). Nothing else joins the two games.
#pragma once

#include <string_view>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// Main-menu I.
void ChallengePlayer(Session& s);
// A challenge from `challenger` (its alias as stored) taken from this node's page file.
void AnswerChallenge(Session& s, std::string_view challenger);
// The duel itself, entered by both games after an acceptance; `opponent` as this game read it,
// with the hitpoints this game counts it at.
void RunDuel(Session& s, const PlayerRecord& opponent);

}  // namespace skarn
