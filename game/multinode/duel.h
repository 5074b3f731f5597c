// The live duel between two callers on different nodes. The challenge and its answer travel as
// pages; during the duel each game writes its strikes into the other's duel file and reads its
// own. Nothing else joins the two games.
//
// Waiting (for the answer, for the other's strike, for the other to take the last message) is a
// look at the file every kLookEvery, sleeping in between through the door kit, so keys and the
// carrier stay answered and an idle wait costs next to nothing.
#pragma once

#include <chrono>
#include <string_view>

#include "game/core/session.h"

namespace skarn {

inline constexpr std::chrono::milliseconds kLookEvery{150};
// How often a waiting game makes sure the other game is still in the duel (or the challenge).
inline constexpr std::chrono::milliseconds kCheckOtherEvery{2000};
// A message the other game has not taken after this long means it is gone: the duel is won by
// forfeit, as when it leaves the game.
inline constexpr std::chrono::seconds kDeliveryLimit{120};

// Main-menu I.
void ChallengePlayer(Session& s);
// A challenge from `challenger` (its alias as stored) taken from this node's page file.
void AnswerChallenge(Session& s, std::string_view challenger);

}  // namespace skarn
