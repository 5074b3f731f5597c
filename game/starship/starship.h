// The starship: the shipyard, the bridge with its warp, and Star Blazers. A ship is no record of
// its own but the ship fields of the player record; every command here works on CurrentPlayer.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// However the visit ends: shields lost to a Borg fight left half-way, and a ship caught in warp
// put in orbit, so the next visit finds it consistent.
void SecureShipAtExit(Session& s);

// Main-menu S: the shipyard, and its commands.
void ShipyardMenu(Session& s);
void ListShips(Session& s);
void BuyShip(Session& s);
void ShowClassDetails(Session& s);
void SellShip(Session& s);
// What the lot pays for the player's ship: half its price and fixed sums for what is fitted.
[[nodiscard]] std::int32_t TradeInValue(const PlayerRecord& p);

// Main-menu D: the space docks, which lead aboard a ship the player owns.
void EnterDocks(Session& s);
// The bridge, until the player leaves the ship or quits in orbit (QuitRequested is then set).
void BridgeMenu(Session& s);
// "[K] Label": one line of the bridge and battle menus.
void ShowMenuLine(Session& s, char key, std::string_view label);
void ShipStatistics(Session& s);
void ShipComputer(Session& s);
void ToggleCloak(Session& s);
void Scanners(Session& s);
void AttackOrbitingShip(Session& s);
void TakeOff(Session& s);
void LandShip(Session& s);

// What a jump can run into. The warp calls them where the rules of a jump say; tests hand in
// their own.
enum class EncounterResult {
  EnemyDestroyed = 1,
  ShipDefeated = 2,
  Fled = 3,
  EscapedCloaked = 4,
  NothingMet = 5,  // no enemy came after all; the jump goes on
};
enum class BorgResult { Beaten, Lost, NothingMet };
struct WarpHazards {
  EncounterResult (*Enemy)(Session&, int enemyNumber);
  BorgResult (*Borg)(Session&);
  void (*Fortress)(Session&);
};
// The hazards of the game as built so far.
[[nodiscard]] WarpHazards GameHazards();

// zyr.ctl's WARPFLASH ON|OFF (absent: ON) into the session; a message for the sysop's log when
// the value is neither, which leaves the flashes on.
[[nodiscard]] std::string ApplyWarpFlash(Session& s,
                                         const std::map<std::string, std::string>& settings);

// Bridge W (after the check of the day's jumps): choose a known planet and jump there.
void Warp(Session& s);
void WarpWith(Session& s, const WarpHazards& hazards);
// The passage text of a jump from planet `from` to `to`, empty when there is none.
[[nodiscard]] std::string PassageName(int from, int to);

// The raider of a jump: enemies.dat record `enemyNumber`.
EncounterResult EnemyEncounter(Session& s, int enemyNumber);
// The Borg: only phasers with a frequency adjuster beat them; a lost battle costs one system.
BorgResult BorgEncounter(Session& s);
// Planet 21: the WaveMotion Gun's one shot, Lord Knull and the heroes list.
void FortressOfDarkness(Session& s);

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
// The WaveMotion Gun's timing game: true when the key came while "0 " stood on the screen.
[[nodiscard]] bool WaveMotionShot(Session& s);
// Adds the current player to heros.dat (made with its heading by the first winner).
void AddGalacticHero(Session& s);

// Main-menu E: Star Blazers, and its commands.
void OutfittingMenu(Session& s);
void ListItems(Session& s);
void ShowItemInfo(Session& s);
void BuyItem(Session& s);

// Whether a ship of `shipClass` can carry item `item` (1-based, items.dat order), leaving the
// cloak's race rule aside.
[[nodiscard]] bool ClassCarries(char shipClass, int item);

}  // namespace skarn
