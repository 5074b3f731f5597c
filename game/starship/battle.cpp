// Ship against ship: the battle menu, both sides' weapons, the escapes and what follows a battle,
// against a raider of the warp (encounter) or another captain's ship in orbit (attack).
#include "game/starship/battle.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/core/combat.h"
#include "game/core/menu.h"
#include "game/core/street_opponent.h"
#include "game/multinode/mail.h"
#include "game/multinode/player_fight.h"
#include "game/starship/bridge.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

// What the battle did to the target of an attack, applied afterwards to its record as it stands.
struct TargetChanges {
  int TorpedoesFired = 0;
  std::int32_t CreditsGained = 0;
  bool Sunk = false;
};

struct Battle {
  Session& S;
  ShipBlock Enemy;  // counted down here; never stored
  BattleMode Mode;
  BattleTarget* Against = nullptr;  // the captain attacked, in an attack
  TargetChanges Target;
  EncounterResult Result = EncounterResult::EnemyDestroyed;
  bool Over = false;
  bool Settled = false;   // an attack's outcome is stored
  std::int32_t Lost = 0;  // credits a beaten attacker handed over
  int Outcome = 0;        // of the attack: 1 sunk, 2 neither, 3 beaten (0 none to tell)
};

// Stores an attack's outcome the moment the battle is decided (defined below).
void Decide(Session& s, Battle& b);

void LowerShields(I16& shields, int damage) {
  const int left = std::max<int>(shields - damage, std::numeric_limits<std::int16_t>::min());
  shields = static_cast<std::int16_t>(left);
}

int LaunchCount(Session& s) {
  door::Door& line = s.Line;
  const int carried = s.CurrentPlayer.Ship.Astrofighters;
  for (;;) {
    SayRuns(line, {{13, "Launch how many Astrofighters? ("},
                   {15, "You have " + std::to_string(carried)},
                   {13, ") "}});
    const std::optional<std::int16_t> n = ParseInt16(line.ReadLine(4));
    BlankLines(line, 1);
    if (n && *n >= 1 && *n <= carried) return *n;
    SayLines(line, 12, {"That is an invalid number or response."});
    BlankLines(line, 1);
  }
}

// The player's shot of the key's weapon.
void PlayerFire(Session& s, Battle& b, char key) {
  door::Door& line = s.Line;
  ShipBlock& ship = s.CurrentPlayer.Ship;
  int damage = 0;
  std::string_view text;
  switch (key) {
    case 'L':
      if (ship.HasLaserCannons) {
        damage = s.R(15) + 6;
        text = "Your lasers rip into your opponent's ship, causing ";
      } else {
        damage = s.R(900) + 101;
        text = "The turbolaser battery shreds the side of the enemy ship, causing ";
      }
      break;
    case 'P':
      damage = s.R(90) + 11;
      text = "Locking your phasers, you rip into your opponent's shields for ";
      break;
    case 'M':
      damage = s.R(450) + 51;
      text = "Your main guns turn and fire, tearing your opponent's shields for ";
      break;
    case 'T':
      if (ship.Torpedoes <= 0) return;
      damage = s.R(560) + 41;
      ship.Torpedoes -= 1;
      text = "Your photon locks, loads, and fires.  The enemy ship suffers ";
      break;
    case 'A': {
      if (ship.Astrofighters <= 0) return;
      const int launched = LaunchCount(s);
      for (int i = 0; i < launched; ++i) damage += s.R(3) + 1;
      ship.Astrofighters -= static_cast<std::int16_t>(launched);
      text = "The astrofighters swarm out like angry bees, pounding out ";
      break;
    }
    default:
      return;
  }
  SayNumberLine(line, 14, text, damage, " damage.");
  BlankLines(line, 1);
  LowerShields(b.Enemy.ShieldPoints, damage);
  if (b.Enemy.ShieldPoints >= 1) return;
  b.Over = true;
  if (b.Mode == BattleMode::Attack) {
    b.Target.Sunk = true;
    SayLines(line, 13,
             {"The enemy ship is devestated.  It floats immobile in space.  You have won."});
  } else {
    SayLines(line, 13,
             {"  That last blow proved too much for the enemy ship.  It starts as a tiny",
              "spark from within the ship.  Moments later, the entire thing blows in",
              "brilliant red and yellow flames.  You have won the battle."});
  }
  BlankLines(line, 1);
  Decide(s, b);
  Pause(line);
}

// The opponent answers with the first weapon it has.
void EnemyFire(Session& s, Battle& b) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  ShipBlock& enemy = b.Enemy;
  int damage = 0;
  if (enemy.HasTurbolasers) {
    damage = s.R(900) + 101;
    SayNumberLine(line, 10, "Enemy ship returns fire with their turbolasers, causing ", damage,
                  " damage.");
  } else if (enemy.HasShockCannons) {
    damage = s.R(450) + 51;
    SayNumberLine(line, 10, "The enemy's main guns rotate, then fire, causing ", damage,
                  " damage.");
  } else if (enemy.Torpedoes > 0) {
    damage = s.R(580) + 21;
    enemy.Torpedoes -= 1;
    b.Target.TorpedoesFired += 1;
    SayNumberLine(line, 10, "A photon torpedo shoots from the enemy's ship, nailing you for ",
                  damage, " damage.");
  } else if (enemy.HasPhaserBanks) {
    damage = s.R(90) + 11;
    SayNumberLine(line, 10, "Enemy phasers lock on to your ship and fire, blasting out ", damage,
                  " damage.");
  } else if (enemy.HasLaserCannons) {
    damage = s.R(18) + 3;
    SayNumberLine(line, 10, "The enemy vessel opens up with their laser cannons, ripping ", damage,
                  " points damage.");
  }
  LowerShields(p.Ship.ShieldPoints, damage);
  if (p.Ship.ShieldPoints < 1) {
    b.Result = EncounterResult::ShipDefeated;
    p.KnockedOut = 1;
    b.Over = true;
    BlankLines(line, 1);
    if (b.Mode == BattleMode::Attack) {
      SayLines(line, 12,
               {"Your ship is defeated.  You can fight no more as your shields and weapon",
                "controls are both down.  You sit helpless as your enemy accesses your main",
                "computer accounts searching for any available credits to rob."});
    } else {
      SayLines(line, 12,
               {"Your ship is defeated.  You can fight no more as your shields and weapons",
                "controls are both down.  You hear the buzzing of a transporter beam from",
                "behind you!"});
    }
    p.Ship.ShieldPoints = 0;
  }
  BlankLines(line, 1);
  Decide(s, b);
  Pause(line);
}

void CloakAway(Session& s, Battle& b) {
  SayLines(s.Line, 13,
           {"  Deciding to be a complete wimp, you key in your cloaking device.  In a few",
            "seconds your ship is completely hidden in the cloak.  Your opponent is fuming."});
  BlankLines(s.Line, 1);
  s.CurrentPlayer.Ship.Cloaked = 1;
  b.Over = true;
  b.Result = EncounterResult::EscapedCloaked;
  Decide(s, b);
  Pause(s.Line);
}

void RunForIt(Session& s, Battle& b) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (b.Mode == BattleMode::Attack) {
    if (p.JumpsLeft <= 0) {
      SayLinesAndPause(line, 12, {"You do not have any jumps left today.  You can not escape."});
      return;
    }
    const int before = s.CurrentPlanet.Number;
    Warp(s);
    if (s.CurrentPlanet.Number != before) b.Over = true;
    Decide(s, b);
    return;
  }
  if (s.R(p.Ship.ShipSpeed) + 1 > 4) {
    SayLines(line, 12,
             {"You turn hard and try to make a break, but your opponent is right there."});
    BlankLines(line, 1);
    EnemyFire(s, b);
    return;
  }
  SayLines(line, 13, {"You take evasive action, and spin your ship around."});
  BlankLines(line, 1);
  b.Over = true;
  b.Result = EncounterResult::Fled;
}

void Surrender(Session& s, Battle& b) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  SayRuns(line, {{14, "Are you sure you want to surrender to this bozo? "}});
  if (AskYesNo(line) != 'Y') return;
  b.Result = EncounterResult::Fled;
  if (p.Credits < static_cast<std::int32_t>(p.Level) * 30) {
    SayLines(line, 15,
             {"  You decide to be a complete wimp and raise the white flag.  Seeing that you",
              "do not have very many credits, your opponent decides to decline your surrender",
              "and blast you instead.  Your ship takes massive damage before they leave."});
    BlankLines(line, 1);
    p.Ship.ShieldPoints = 0;
  } else {
    SayLines(line, 15,
             {"  Wimping out, you raise the white flag and allow your ship to be boarded.",
              "Your enemies search every part of your ship and make off with all of your",
              "credits.  This has got to be one of your lowest moments."});
    BlankLines(line, 1);
    if (b.Mode == BattleMode::Attack) b.Target.CreditsGained += p.Credits;
    p.Credits = 0;
  }
  b.Over = true;
  Decide(s, b);
  Pause(line);
}

MenuResult UntilOver(const Battle& b) { return b.Over ? MenuResult::Close : MenuResult::Stay; }

// The player's shot, and the answer unless it ended the battle.
template <char Key>
MenuResult Fire(Battle& b) {
  PlayerFire(b.S, b, Key);
  if (!b.Over) EnemyFire(b.S, b);
  return UntilOver(b);
}

MenuResult Cloak(Battle& b) {
  CloakAway(b.S, b);
  return UntilOver(b);
}

MenuResult Run(Battle& b) {
  RunForIt(b.S, b);
  BlankLines(b.S.Line, 1);
  return UntilOver(b);
}

MenuResult GiveUp(Battle& b) {
  Surrender(b.S, b);
  return UntilOver(b);
}

void DrawRound(Battle& b) { ShowBattleMenu(b.S, b.Enemy.ShieldPoints); }

constexpr BasicMenuCommand<Battle> kBattleCommands[] = {
    {'?'},
    {'A', Fire<'A'>, BattleLineShown<Battle, 'A'>},
    {'C', Cloak, BattleLineShown<Battle, 'C'>},
    {'L', Fire<'L'>, BattleLineShown<Battle, 'L'>},
    {'M', Fire<'M'>, BattleLineShown<Battle, 'M'>},
    {'P', Fire<'P'>, BattleLineShown<Battle, 'P'>},
    {'Q', Run},
    {'S', GiveUp},
    {'T', Fire<'T'>, BattleLineShown<Battle, 'T'>},
};

void Fight(Session& s, Battle& b) {
  // Rounds follow on one screen, and no page breaks into a battle.
  RunMenu(s, b,
          BasicMenu<Battle>{.Draw = DrawRound,
                            .BlankLinesAfterEcho = 1,
                            .Pages = PageCheck::Never,
                            .Commands = kBattleCommands});
}

std::string Pronoun(const PlayerRecord& p, const char* male, const char* female) {
  return p.Sex == 'M' ? male : female;
}

void RepelBoarders(Session& s) {
  door::Door& line = s.Line;
  AppendNews(s.Files, "14 !" + s.CurrentPlayer.Alias.Str() + " is defeated in a space duel.");
  BlankLines(line, 2);
  SayLinesAndPause(line, 10, {"Prepare to repel boarders!"});
  MonsterRecord boarder = DrawStreetOpponent(s);
  (void)RunCombat(s, boarder);
}

void AttackMessage(Session& s, const PlayerRecord& target, int outcome) {
  const PlayerRecord& me = s.CurrentPlayer;
  const std::string intro =
      "  This is an automatic message to inform you that " + me.Alias.Str() + " attacked you";
  std::vector<std::string> body;
  if (outcome == 1) {
    body = {intro,
            "while you were orbiting your ship, and defeated you.  " + Pronoun(me, "He", "She") +
                " trashed",
            "your ship and also took a big chunk of your self respect.  Your ship was",
            "left smashed, with no shields.  You really ought to get back at this fool!"};
  } else if (outcome == 2) {
    body = {intro, "but ran away screaming like a pig.  You repelled the fool, but you might want",
            "to watch out and keep your ship well armed."};
  } else {
    body = {intro,
            "while you were in orbit, and you destroyed " + Pronoun(me, "his", "her") +
                " ship.  If I were you, I would",
            "keep my ship very well armed in case they seek revenge!"};
  }
  PostAutoMessage(s, target.Alias.View(), "SHIP ATTACKED!", body);
}

// The battle's changes to the target's record as it stands now.
void ApplyChanges(BattleTarget& target, const TargetChanges& changes, PlayerRecord& now) {
  now.Ship.Torpedoes =
      static_cast<std::int16_t>(std::max(0, now.Ship.Torpedoes - changes.TorpedoesFired));
  AddCapped(now.Credits, changes.CreditsGained);
  if (changes.Sunk) {
    now.KnockedOut = 1;
    now.Ship.ShieldPoints = 0;
  }
  target.Record = now;
}

// A battle cut short by a hang-up: the target keeps what it did so far, under the lock.
void WriteBack(Session& s, BattleTarget& target, const TargetChanges& changes) {
  ChangePlayerAsItStands(s, target.RecordNumber, target.Record,
                         [&](PlayerRecord& now) { ApplyChanges(target, changes, now); });
}

// The attack is decided: both captains' records, the news line and the "SHIP ATTACKED!"
// message are stored as one step, before the pause that follows the last shot.
void Decide(Session& s, Battle& b) {
  if (b.Mode != BattleMode::Attack || !b.Over || b.Settled) return;
  b.Settled = true;
  PlayerRecord& p = s.CurrentPlayer;
  BattleTarget& target = *b.Against;
  const bool defeated = p.KnockedOut;
  if (defeated) {
    b.Lost = p.Credits;
    b.Target.CreditsGained += b.Lost;
    p.Credits = 0;
    p.KnockedOut = 0;
    b.Outcome = 3;
  } else if (!b.Target.Sunk) {
    b.Outcome = 2;
  } else if (!p.Ship.Cloaked) {
    b.Outcome = 1;
  }
  const std::string me = p.Alias.Str();
  const std::string them = target.Record.Alias.Str();
  const OtherSide other{target.RecordNumber, target.Record.FirstName.View(),
                        target.Record.LastName.View(),
                        [&](PlayerRecord& now) { ApplyChanges(target, b.Target, now); }};
  s.CurrentRecordNumber = SaveFightOutcome(s.Files, s.CurrentRecordNumber, p, &other, [&] {
    if (b.Outcome == 1) AppendNews(s.Files, "14 !" + me + " beats " + them + " in ship combat.");
    if (b.Outcome == 3)
      AppendNews(s.Files, "14 !" + me + " is defeated in ship combat by " + them + ".");
    if (b.Outcome != 0) AttackMessage(s, target.Record, b.Outcome);
  });
  // Only a sunk ship can still be boarded; otherwise nothing is left to hold the target for.
  if (b.Outcome != 1 && target.Hold != nullptr) target.Hold->reset();
}

}  // namespace

bool ShipUnarmed(const ShipBlock& ship) {
  return !ship.HasLaserCannons && !ship.HasPhaserBanks && !ship.HasTurbolasers &&
         !ship.HasShockCannons && ship.Torpedoes <= 0 && ship.Astrofighters <= 0;
}

namespace {

// A line of the battle menu, in the order shown, and what the ship must carry for it (nothing:
// always there). L stands twice: the laser cannons and the turbolasers share the key.
struct BattleLine {
  char Key;
  std::string_view Label;
  bool (*Carried)(const ShipBlock&) = nullptr;
};

constexpr BattleLine kBattleLines[] = {
    {'L', "Fire Laser Cannons", [](const ShipBlock& s) -> bool { return s.HasLaserCannons; }},
    {'P', "Fire Phasers", [](const ShipBlock& s) -> bool { return s.HasPhaserBanks; }},
    {'M', "Fire Main Guns", [](const ShipBlock& s) -> bool { return s.HasShockCannons; }},
    {'T', "Fire Photon Torpedos", [](const ShipBlock& s) -> bool { return s.Torpedoes > 0; }},
    {'L', "Fire Turbolasers", [](const ShipBlock& s) -> bool { return s.HasTurbolasers; }},
    {'A', "Launch Astrofighters", [](const ShipBlock& s) -> bool { return s.Astrofighters > 0; }},
    {'C', "Cloak The Ship", [](const ShipBlock& s) -> bool { return s.HasCloak; }},
    {'S', "Surrender"},
    {'Q', "Run For It"},
};

bool LineShown(const BattleLine& l, const ShipBlock& ship) {
  return l.Carried == nullptr || l.Carried(ship);
}

}  // namespace

bool BattleMenuShows(const ShipBlock& ship, char key) {
  for (const BattleLine& l : kBattleLines)
    if (l.Key == key && LineShown(l, ship)) return true;
  return false;
}

void ShowRedAlert(door::Door& line, std::string_view headline) {
  line.SetColors(15, 4);
  line.Write(" RED ALERT! ");
  SetBackground(line, 0);
  SetColor(line, 13);
  line.WriteLine();
  BlankLines(line, 1);
  SayLines(line, 13, {headline});
  BlankLines(line, 1);
}

void ShowBattleMenu(Session& s, long long opponentShields) {
  door::Door& line = s.Line;
  const ShipBlock& ship = s.CurrentPlayer.Ship;
  SayLines(line, 15, {"Battle Menu"});
  SayLines(line, 9, {"-----------"});
  BlankLines(line, 1);
  for (const BattleLine& l : kBattleLines)
    if (LineShown(l, ship)) ShowMenuLine(s, l.Key, l.Label);
  if (ShipUnarmed(ship)) {
    BlankLines(line, 1);
    SayLines(line, 12, {"WARNING!  YOU HAVE GONE INTO BATTLE WITH NO WEAPONS!"});
  }
  BlankLines(line, 1);
  SayNumberLine(line, 13, "Your Shields       : ", ship.ShieldPoints, "");
  SayNumberLine(line, 13, "Opponent's Shields : ", opponentShields, "");
  BlankLines(line, 1);
  WriteAlternating(line, 15, 12, {"Battle Command : "});
}

EncounterResult SpaceBattle(Session& s, const ShipBlock& opponent, BattleMode mode,
                            BattleTarget* target) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  Battle b{.S = s, .Enemy = opponent, .Mode = mode, .Against = target, .Target = {}};
  BlankLines(line, 1);
  if (mode == BattleMode::Attack) {
    ShowRedAlert(line, "All hands to battle stations!");
    Pause(line);
    line.WriteLine();
    BlankLines(line, 1);
  }
  if (mode == BattleMode::Encounter) {
    Fight(s, b);
    if (p.KnockedOut) RepelBoarders(s);
    return b.Result;
  }
  try {
    Fight(s, b);
  } catch (const door::SessionEnded&) {
    // Undecided: what the battle did to the target so far stays done, a defeat's credits
    // included.
    if (!b.Settled) {
      if (p.KnockedOut) {
        b.Target.CreditsGained += p.Credits;
        p.Credits = 0;
        p.KnockedOut = 0;
      }
      WriteBack(s, *target, b.Target);
    }
    throw;
  }
  if (b.Outcome == 1) {
    line.WriteLine();
    BlankLines(line, 1);
    SayRuns(line, {{10, "Do you wish to board the enemy ship? ["}, {15, "Y/N"}, {10, "] : "}});
    SetColor(line, 15);
    const char k = ReadKeyOf(line, "YN");
    line.WriteLine(std::string(1, k));
    BlankLines(line, 1);
    std::optional<Presence> none;
    std::optional<Presence>& hold = target->Hold != nullptr ? *target->Hold : none;
    if (k == 'Y') (void)FightHeldPlayer(s, target->RecordNumber, target->Record, hold);
    hold.reset();
  } else if (b.Outcome == 3) {
    line.WriteLine();
    BlankLines(line, 1);
    SayNumberLine(line, 14, "You lose ", b.Lost, " credits.");
    BlankLines(line, 1);
    Pause(line);
  }
  return b.Result;
}

EncounterResult EnemyEncounter(Session& s, int enemyNumber) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const auto bytes = enemyNumber < 1 ? std::nullopt
                                     : s.Files.ReadRecord(EnemiesFileName,
                                                          static_cast<std::size_t>(enemyNumber - 1),
                                                          sizeof(ShipBlock));
  if (!bytes) {
    // A short catalogue must not end the visit in the middle of a jump.
    SayLinesAndPause(line, 12,
                     {"The sensors lose the contact: enemies.dat holds no ship " +
                      std::to_string(enemyNumber) + "."});
    return EncounterResult::NothingMet;
  }
  const ShipBlock enemy = FromBytes<ShipBlock>(std::span<const char>(bytes->data(), bytes->size()));
  line.ClearScreen();
  ShowRedAlert(line, "Enemy ship is attacking!");
  BlankLines(line, 1);
  SayLines(line, 10, {"Sensors indicate that a ship is attacking."});
  BlankLines(line, 1);
  SayRuns(line, {{13, "Ship ID   : "}, {15, Untrusted(line, enemy.ShipName.View())}});
  line.WriteLine();
  SayRuns(line, {{13, "Ship Type : "}, {15, Untrusted(line, enemy.ShipModel.View())}});
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
  line.WriteLine();
  const EncounterResult result = SpaceBattle(s, enemy, BattleMode::Encounter, nullptr);
  if (result == EncounterResult::EnemyDestroyed) {
    line.WriteLine();
    BlankLines(line, 1);
    SayNumberLine(line, 14, "You manage to capture ", enemy.ShipCost,
                  " credits from the enemy ship.");
    BlankLines(line, 1);
    SayLines(line, 13, {"Hit any key to resume your warp..."});
    BlankLines(line, 1);
    AddCapped(p.Credits, enemy.ShipCost);
    Pause(line);
  }
  return result;
}

}  // namespace skarn
