// A fight against another player's record: the bar's attacks and the boarding of a ship. The
// player is away from the game, held for the fight, and fought as an opponent built from its
// record; the outcome reaches that player as an automatic message.
#pragma once

#include <functional>
#include <optional>

#include "common/records.h"
#include "game/core/combat.h"
#include "game/core/session.h"

namespace skarn {

// The defender as the combat engine's opponent.
[[nodiscard]] MonsterRecord DefenderAsOpponent(const PlayerRecord& defender);

// Holds a player away from the game for a fight (attacks, ship attacks): `record` is read again
// under the users-file lock and must still pass `stillFits`. Nothing when it is taken or gone.
[[nodiscard]] std::optional<Presence> HoldPlayer(Session& s, int recordNumber, PlayerRecord& record,
                                                 bool (*stillFits)(const Session&,
                                                                   const PlayerRecord&));
// A fight's changes to another player, applied under the lock to the record as it stands now.
void ChangePlayerAsItStands(Session& s, int recordNumber, const PlayerRecord& who,
                            const std::function<void(PlayerRecord&)>& change);
// A hand-to-hand fight against a held player (the bar's attacks, boarding a ship): its outcome
// (both records, the "ATTACK" message and the news line) is stored as one step the moment the
// fight is decided, before any pause, and `hold` is let go then; the texts that follow come
// after.
CombatOutcome FightHeldPlayer(Session& s, int recordNumber, const PlayerRecord& defender,
                              std::optional<Presence>& hold);

}  // namespace skarn
