// A battle of ships: the raiders of the warp, the Red Alert attack on a ship in orbit, and the
// battle menu the Borg fight shares.
#pragma once

#include <optional>
#include <string_view>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// What a jump can run into. The warp calls them where the rules of a jump say; tests hand in
// their own.
enum class EncounterResult {
  EnemyDestroyed = 1,
  ShipDefeated = 2,
  Fled = 3,
  EscapedCloaked = 4,
  NothingMet = 5,  // no enemy came after all; the jump goes on
};

// The raider of a jump: enemies.dat record `enemyNumber`.
EncounterResult EnemyEncounter(Session& s, int enemyNumber);

// A battle of ships. Attack: another captain's ship in orbit, held away from the game for the
// battle, whose record takes the battle's changes as it stands afterwards. Encounter: a raider,
// whose changes are forgotten, and boarders to repel after a lost battle.
enum class BattleMode { Attack = 1, Encounter = 2 };
struct BattleTarget {
  int RecordNumber = 0;
  PlayerRecord Record{};  // as read under the hold; the record as written afterwards
  // The target's hold, let go once the battle's outcome (and a boarding's) is stored.
  std::optional<Presence>* Hold = nullptr;
};
// The result is EnemyDestroyed when the opponent was sunk (or nothing else happened).
EncounterResult SpaceBattle(Session& s, const ShipBlock& opponent, BattleMode mode,
                            BattleTarget* target);
// The battle menu of the ship's weapons, the shields of both sides and the prompt.
void ShowBattleMenu(Session& s, long long opponentShields);
// Whether the battle menu shows a line of `key` for this ship (S and Q always).
[[nodiscard]] bool BattleMenuShows(const ShipBlock& ship, char key);
// The same for the fight's captain: how the tables of the space battle and the Borg say which
// keys they take in the ship's present state.
template <class ShipFight, char Key>
bool BattleLineShown(const ShipFight& f) {
  return BattleMenuShows(f.S.CurrentPlayer.Ship, Key);
}
// " RED ALERT! " and the headline under it, as a battle opens.
void ShowRedAlert(door::Door& line, std::string_view headline);
// No gun, no torpedo and no astrofighter aboard.
[[nodiscard]] bool ShipUnarmed(const ShipBlock& ship);

}  // namespace skarn
