// The hand-to-hand combat engine. Every fight of the game (street opponents, attacks on players,
// boarders, the last fight with Lord Knull) is the current player against one MonsterRecord.
//
// The rules are plain functions of the fight state, the two fighters and R, so that a table of
// rolls can be held against their results; RunCombat puts the menus and texts around them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/random.h"
#include "common/records.h"

namespace skarn {

struct Session;

// The four attacks of either side; the opponent's jab is a Punch.
enum class Strike { Punch = 1, Kick = 2, Weapon = 3, Special = 4 };

// One side's run of consecutive hits. The third hit in a row makes the other side dizzy; a hit
// while all three are set (the other side was dizzy) starts the run over.
struct HitRun {
  bool Flags[3] = {false, false, false};

  [[nodiscard]] bool Full() const { return Flags[0] && Flags[1] && Flags[2]; }
  void Clear() { Flags[0] = Flags[1] = Flags[2] = false; }
  void Hit();
};

// Set by the callers around a fight.
struct FightMode {
  // Fights against players, the final fight and boarding another player's ship: no street bonus,
  // no protection of the weak, no experience cap.
  bool PlayerMode = false;
  // The fight with Lord Knull: he never takes the player below 1 hitpoint, and cannot be fled.
  bool FinalFight = false;
};

// How a fight ended; exactly one of the three.
enum class FightEnd { RanAway, OpponentDead, PlayerDead };

struct FightState {
  FightMode Mode;
  int PunchLimit = 0;  // the player's largest damage per attack kind
  int KickLimit = 0;
  int SpecialLimit = 0;
  HitRun PlayerHits;    // full: the opponent is dizzy
  HitRun OpponentHits;  // full: the player is dizzy
  bool PlayerSpecialUsedOnce = false;
  bool PlayerSpecialSpent = false;
  bool OpponentSpecialUsedOnce = false;
  bool OpponentSpecialSpent = false;
  int DesperationMark = 0;  // at or below it the opponent reaches for its special move
  bool RanAway = false;
  bool OpponentDead = false;
  bool PlayerDead = false;
  bool ShowFullMenu = false;  // "?" in expert mode: the full menu once

  [[nodiscard]] bool PlayerDizzy() const { return OpponentHits.Full(); }
  [[nodiscard]] bool OpponentDizzy() const { return PlayerHits.Full(); }
  [[nodiscard]] bool Over() const { return RanAway || OpponentDead || PlayerDead; }
};

// What one strike did, for its text.
struct StrikeResult {
  Strike Kind = Strike::Punch;
  bool Hit = false;
  int Damage = 0;
  bool Killed = false;     // the one struck fell below 1 hitpoint
  bool MadeDizzy = false;  // the one struck is alive and dizzy now
};

// Roll adjustment for the striker's Agility: 1..13 -3, 14 -1, 15 0, 16 +1, 17 +2, 18 +3.
[[nodiscard]] int AgilityAdjustment(int agility);
// Roll adjustment for the defender's Dexterity: 1..13 +2, 14 +1, 15 and 16 0, 17 -1, 18 -2.
[[nodiscard]] int DexterityAdjustment(int dexterity);
// Damage adjustment for the striker's Strength: 1..14 -1, 15 0, 16 and 17 +1, 18 +2.
[[nodiscard]] int StrengthAdjustment(int strength);

// The race's special move as the menu names it ("Pile Driver"); the shout is its upper case.
[[nodiscard]] std::string_view SpecialMoveName(char race);
// Special-move damage per level of a player of the race.
[[nodiscard]] int SpecialFactor(char race);
// The same for a defender built from a player record (a Romulan defender hits harder).
[[nodiscard]] int DefenderSpecialFactor(char race);
// Whether the race keeps a second special move per fight from level 11.
[[nodiscard]] bool HasSecondSpecial(char race);

// The to-hit target of a striker of `level` against a defender of `armorClass`: 21 - level,
// then -5 punch, -4 kick, +1 weapon, +2 special, minus the armour class, at most 20.
[[nodiscard]] int ToHitTarget(Strike kind, int level, int armorClass);
// Street fights stop paying experience at (tier + 1)^2 * 250.
[[nodiscard]] std::int32_t ExperienceCap(int tier);

// Punch, kick and special limits from the player's level, Strength and race.
void SetStrikeLimits(FightState& fight, const PlayerRecord& player);
// The state at the start of a fight against this opponent.
[[nodiscard]] FightState StartFight(const PlayerRecord& player, const MonsterRecord& opponent,
                                    FightMode mode);

// The player's strike of the given kind: rolls, bookkeeping, hitpoints and dizziness.
StrikeResult PlayerStrike(FightState& fight, const PlayerRecord& player, MonsterRecord& opponent,
                          Strike kind, Random& rng);
// The opponent's answer; it chooses its own kind.
StrikeResult OpponentStrike(FightState& fight, PlayerRecord& player, const MonsterRecord& opponent,
                            Random& rng);
// A try to run away; true when the player got away (RanAway is then set).
bool TryToRun(FightState& fight, const PlayerRecord& player, Random& rng);

// The player's strike as the fights tell it: the special move's shout, then the hit or the miss
// line, nothing after it (the duel goes on in its own words).
void ShowPlayerStrikeText(Session& s, const StrikeResult& r);

// Stores a fight's outcome. It runs once, the moment the fight is decided: right after the
// deciding blow (or the escape) is shown and the winnings or the loss are the player's in
// memory, before the first pause that follows. A fight against another player stores both
// records, the message and the news there, so a caller who hangs up (or a node killed) at one of
// the closing pauses leaves everything as an uninterrupted fight would.
using FightSettlement = std::function<void(FightEnd)>;

// Runs one fight to its end on the current player in memory; saving is the caller's business,
// through `settle` or afterwards.
FightEnd RunCombat(Session& s, MonsterRecord& opponent, FightMode mode = {},
                   const FightSettlement& settle = {});

// Outcome of a fight started through RunPlayerCombat.
enum class CombatOutcome : int { Won = 1, Lost = 2, Neither = 3 };
// A fight in player mode (attacks on players, boarding, the final fight); `settle` as above.
CombatOutcome RunPlayerCombat(Session& s, MonsterRecord& opponent, bool finalFight = false,
                              const std::function<void(CombatOutcome)>& settle = {});

}  // namespace skarn
