/*
 * Resolves single strikes and escapes of a fight, keeping everything that lasts between turns in
 * FightState and drawing all chance from the Random passed in. StartFight must come first, since
 * the strikes rely on its damage limits and desperation mark. Each strike then rolls against
 * ToHitTarget, updates its side's HitRun, rolls damage, lowers the hitpoints and sets the flags
 * that end the fight. The two runs tie the sides together: a full run makes the other side dizzy,
 * which changes the next roll and breaks that side's own run.
 */
#include "game/core/combat.h"

#include <algorithm>
#include <cstdint>

namespace skarn {
namespace {

struct RaceMoves {
  char Race;
  std::string_view Move;
  int PlayerFactor;
  int DefenderFactor;
};

// Human must stay first, because MovesOf falls back to entry 0. Only the Romulan row has two
// different factors.
constexpr RaceMoves kRaceMoves[] = {
    {'H', "Pile Driver", 17, 17}, {'K', "Warrior Slam", 20, 20}, {'C', "Snake Roll", 19, 19},
    {'R', "Power Flip", 17, 18},  {'F', "Cheap Shot", 25, 25},   {'V', "Vulcan Neck Pinch", 17, 17},
};

// A letter the editor may have left out of the six reads as Human.
const RaceMoves& MovesOf(char race) {
  for (const RaceMoves& r : kRaceMoves)
    if (r.Race == race) return r;
  return kRaceMoves[0];
}

bool IsCardassianOrKlingon(char race) { return race == 'C' || race == 'K'; }

// Damage floors at 1 after the Strength adjustment.
int AdjustedDamage(int rolled, int strength) {
  // A roll of 1 at Strength 14 would come to 0; the floor keeps it at 1.
  return std::max(1, rolled + StrengthAdjustment(strength));
}

// The special move is spent at once below level 11 and for Cardassians and Klingons, else on
// its second use. The same rule holds for both sides.
void CountSpecial(bool& usedOnce, bool& spent, int level, char race) {
  // A level 11 Human sets usedOnce on the first use and spent on the second; a level 10 Human or
  // any Klingon sets spent at once.
  if (level < 11 || IsCardassianOrKlingon(race) || usedOnce) {
    spent = true;
  } else {
    usedOnce = true;
  }
}

}  // namespace

// Flags fill from the left, and OpponentStrike relies on that to recognise a run of two. The hit
// that empties a full run is not itself counted: after hits 1 to 3 fill it, hit 4 clears it and
// hit 7 fills it again.
void HitRun::Hit() {
  if (Full()) {
    Clear();
    return;
  }
  for (bool& f : Flags) {
    if (!f) {
      f = true;
      return;
    }
  }
}

int AgilityAdjustment(int agility) {
  if (agility <= 13) return -3;
  if (agility == 14) return -1;
  if (agility == 15) return 0;
  if (agility == 16) return 1;
  if (agility == 17) return 2;
  return 3;
}

int DexterityAdjustment(int dexterity) {
  if (dexterity <= 13) return 2;
  if (dexterity == 14) return 1;
  if (dexterity <= 16) return 0;
  if (dexterity == 17) return -1;
  return -2;
}

int StrengthAdjustment(int strength) {
  if (strength <= 14) return -1;
  if (strength == 15) return 0;
  if (strength <= 17) return 1;
  return 2;
}

std::string_view SpecialMoveName(char race) { return MovesOf(race).Move; }
int SpecialFactor(char race) { return MovesOf(race).PlayerFactor; }
int DefenderSpecialFactor(char race) { return MovesOf(race).DefenderFactor; }
bool HasSecondSpecial(char race) { return !IsCardassianOrKlingon(race); }

int ToHitTarget(Strike kind, int level, int armorClass) {
  // A level 5 weapon strike against armour class 3 needs 21 - 5 + 1 - 3 = 14 or more. The cap of
  // 20 is what lets the fixed roll of 20 against a dizzy opponent reach any target.
  int target = 21 - level;
  switch (kind) {
    case Strike::Punch:
      target -= 5;
      break;
    case Strike::Kick:
      target -= 4;
      break;
    case Strike::Weapon:
      target += 1;
      break;
    case Strike::Special:
      target += 2;
      break;
  }
  // No lower bound: a large armour class is hit by almost anything.
  return std::min(20, target - armorClass);
}

// Tier 1 gives 1000, tier 3 gives 4000.
std::int32_t ExperienceCap(int tier) { return (tier + 1) * (tier + 1) * 250; }

// At level 4 and Strength 16 a punch rolls up to 8 and a kick up to 12, before the Strength
// adjustment.
void SetStrikeLimits(FightState& fight, const PlayerRecord& player) {
  const int s = player.Strength;
  const int level = player.Level;
  if (s <= 12) {
    fight.PunchLimit = 2 * level;
    fight.KickLimit = 2 * level;
  } else if (s <= 16) {
    fight.PunchLimit = 2 * level;
    fight.KickLimit = 3 * level;
  } else if (s == 17) {
    fight.PunchLimit = 3 * level;
    fight.KickLimit = 3 * level;
  } else {
    fight.PunchLimit = 3 * level;
    fight.KickLimit = 4 * level;
  }
  fight.SpecialLimit = level * SpecialFactor(player.Race);
}

FightState StartFight(const PlayerRecord& player, const MonsterRecord& opponent, FightMode mode) {
  FightState fight;
  fight.Mode = mode;
  // Taken from the current hitpoints, so the state must be built before the first blow. The
  // division rounds down: 30 hitpoints give a mark of 7.
  fight.DesperationMark = opponent.HitPoints / 4;
  SetStrikeLimits(fight, player);
  return fight;
}

StrikeResult PlayerStrike(FightState& fight, const PlayerRecord& player, MonsterRecord& opponent,
                          Strike kind, Random& rng) {
  StrikeResult result;
  result.Kind = kind;
  int roll = rng.R(20) + 1;
  roll += AgilityAdjustment(player.Agility);
  roll += DexterityAdjustment(opponent.Dexterity);
  // Replaces the adjusted roll, but the number has been drawn all the same, so dizziness does not
  // shift the sequence of rolls.
  if (fight.OpponentDizzy()) roll = 20;
  if (kind == Strike::Special) {
    // Counted before the hit is decided, so a miss uses the move up too. Nothing here refuses a
    // spent special; the caller must check PlayerSpecialSpent first.
    CountSpecial(fight.PlayerSpecialUsedOnce, fight.PlayerSpecialSpent, player.Level, player.Race);
  }
  const int target = ToHitTarget(kind, player.Level, opponent.ArmorClass);
  if (!fight.Mode.PlayerMode) roll += IsCardassianOrKlingon(player.Race) ? 2 : 4;

  if (roll < target) {
    fight.PlayerHits.Clear();
    return result;
  }
  result.Hit = true;
  // Against a dizzy opponent the run is already full, so this empties it and the dizziness ends
  // with this strike.
  fight.PlayerHits.Hit();
  int rolled = 0;
  switch (kind) {
    case Strike::Punch:
      rolled = rng.R(fight.PunchLimit) + 1;
      break;
    case Strike::Kick:
      rolled = rng.R(fight.KickLimit) + 1;
      break;
    case Strike::Weapon:
      rolled = (rng.R(player.Weapon.WeaponMultiplier) + 1) * player.Weapon.WeaponDamage;
      break;
    case Strike::Special:
      rolled = rng.R(fight.SpecialLimit) + 1;
      break;
  }
  result.Damage = AdjustedDamage(rolled, player.Strength);
  // Clamped before narrowing, because a value below the 16-bit range could wrap to a positive one
  // and leave a beaten opponent standing.
  opponent.HitPoints =
      static_cast<std::int16_t>(std::max<int>(INT16_MIN, opponent.HitPoints - result.Damage));
  if (opponent.HitPoints < 1) {
    fight.OpponentDead = true;
    result.Killed = true;
  } else if (fight.OpponentDizzy()) {
    // Reached only when this very hit was the third, and never for a killing blow.
    result.MadeDizzy = true;
    fight.OpponentHits.Clear();
  }
  return result;
}

StrikeResult OpponentStrike(FightState& fight, PlayerRecord& player, const MonsterRecord& opponent,
                            Random& rng) {
  // Kinds 1 and 5 jab, 2, 4 and 6 kick, 3 weapon; 7, the special move, is chosen below.
  int kind = rng.R(6) + 1;
  int roll = rng.R(20) + 1;
  roll += AgilityAdjustment(opponent.Agility);
  roll += DexterityAdjustment(player.Dexterity);
  if (fight.PlayerDizzy()) {
    roll = 20;
    kind = fight.OpponentSpecialSpent ? 3 : 7;
  }
  // The choices override one another in order. Desperation beats the rolled kind, and the jab that
  // completes a run of two beats desperation, so the special waits a turn.
  if (opponent.HitPoints <= fight.DesperationMark && !fight.OpponentSpecialSpent) kind = 7;
  // The strike that would make the player dizzy is always a jab.
  if (fight.OpponentHits.Flags[0] && fight.OpponentHits.Flags[1] && !fight.OpponentHits.Flags[2])
    kind = 1;

  StrikeResult result;
  switch (kind) {
    case 1:
    case 5:
      result.Kind = Strike::Punch;
      break;
    case 3:
      result.Kind = Strike::Weapon;
      break;
    case 7:
      result.Kind = Strike::Special;
      break;
    default:
      result.Kind = Strike::Kick;
      break;
  }
  // Counts only the final choice; a special replaced by the jab is not used up.
  if (result.Kind == Strike::Special) {
    CountSpecial(fight.OpponentSpecialUsedOnce, fight.OpponentSpecialSpent, opponent.Level,
                 opponent.Race);
  }
  const int target = ToHitTarget(result.Kind, opponent.Level, player.Armor.ArmorClass);
  // Below level 4 every race is guarded by 2; from level 4 Cardassians and Klingons get nothing,
  // the others 2 up to level 10 and 1 after that. This also lowers the fixed 20 against a dizzy
  // player, so a target of 20 is then missed.
  if (!fight.Mode.PlayerMode) {
    const bool guarded = !IsCardassianOrKlingon(player.Race);
    if (player.Level < 4) {
      roll -= 2;
    } else if (guarded && player.Level < 11) {
      roll -= 2;
    } else if (guarded) {
      roll -= 1;
    }
  }

  if (roll < target) {
    // PlayerDizzy reads this run, so a miss ends the player's dizziness as well.
    fight.OpponentHits.Clear();
    return result;
  }
  result.Hit = true;
  fight.OpponentHits.Hit();
  int max = 0;
  switch (result.Kind) {
    case Strike::Punch:
      max = opponent.PunchMax;
      break;
    case Strike::Kick:
      max = opponent.KickMax;
      break;
    case Strike::Weapon:
      max = opponent.WeaponMax;
      break;
    case Strike::Special:
      max = opponent.SpecialMax;
      break;
  }
  int damage = AdjustedDamage(rng.R(max) + 1, opponent.Strength);
  // Lord Knull never takes the player below 1 hitpoint.
  if (fight.Mode.FinalFight && damage >= player.HitPoints) damage = player.HitPoints - 1;
  // In the final fight a player with 1 hitpoint takes 0, so a hit can report no damage.
  result.Damage = damage;
  player.HitPoints = static_cast<std::int16_t>(std::max<int>(INT16_MIN, player.HitPoints - damage));
  if (player.HitPoints < 1) {
    fight.PlayerDead = true;
    result.Killed = true;
  } else if (fight.PlayerDizzy()) {
    result.MadeDizzy = true;
    fight.PlayerHits.Clear();
  }
  return result;
}

bool TryToRun(FightState& fight, const PlayerRecord& player, Random& rng) {
  const int roll = rng.R(20) + 1;
  // Dexterity 15 escapes on rolls 1 to 15, three times in four. FinalFight is not looked at here;
  // keeping the player in that fight is up to the caller.
  if (player.Dexterity >= roll || fight.OpponentDizzy()) fight.RanAway = true;
  return fight.RanAway;
}

}  // namespace skarn
