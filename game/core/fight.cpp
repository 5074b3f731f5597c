// The fight as the caller sees it: the combat menu, the texts of every strike and the endings.
#include <cstdint>
#include <functional>
#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "game/core/combat.h"
#include "game/core/combat_menu.h"
#include "game/core/menu.h"
#include "game/core/session.h"

namespace skarn {
namespace {

void ShowExpertPrompt(Session& s, const FightState& fight, const MonsterRecord& opponent) {
  door::Door& line = s.Line;
  SayRuns(line, {{15, "("},
                 {10, std::to_string(s.CurrentPlayer.HitPoints)},
                 {15, "/"},
                 {12, std::to_string(opponent.HitPoints)},
                 {15, ") "},
                 {14, "["},
                 {11, "P, K, U, "}});
  if (!fight.PlayerSpecialSpent) line.Write("S, ");
  line.Write("R, X, ?");
  SayRuns(line, {{14, "] "}, {15, ": "}});
}

void Shout(door::Door& line, std::string_view move) {
  SayLines(line, 13, {UpperCase(move) + "!"});
  BlankLines(line, 1);
}

// A hit's text: the part before the damage and the part after it.
struct HitText {
  std::string Before;
  std::string_view After;
};

HitText PlayerHitText(Strike kind, std::string_view weapon) {
  switch (kind) {
    case Strike::Punch:
      return {"You jab quickly into your opponent's face, causing ", " damage."};
    case Strike::Kick:
      return {"Faking a jab, you kick your opponent soundly in the chest for ", " damage."};
    case Strike::Weapon:
      return {"Using your " + std::string(weapon) + ", you knock your opponent for ", " damage."};
    case Strike::Special:
      break;
  }
  return {"Your special move finds it's mark, causing a crushing ", " points damage."};
}

std::string PlayerMissText(Strike kind, std::string_view weapon) {
  switch (kind) {
    case Strike::Punch:
      return "You jab skillfully, but your opponent is swift and dodges.";
    case Strike::Kick:
      return "Your kick misses badly, and you almost lose your balance.";
    case Strike::Weapon:
      return "You need more practice with that " + std::string(weapon) + ".  You miss.";
    case Strike::Special:
      break;
  }
  return "Your special move looks impressive.  Your opponent dodges, however.";
}

std::string WithArticle(std::string_view name) {
  const char first = name.empty() ? ' ' : UpperCase(name.substr(0, 1))[0];
  const bool vowel = std::string_view("AEIOU").find(first) != std::string_view::npos;
  return (vowel ? "an " : "a ") + std::string(name);
}

HitText OpponentHitText(Strike kind, std::string_view weapon) {
  switch (kind) {
    case Strike::Punch:
      return {"Your opponnet's quick jab smacks you squarely for ", " damage."};
    case Strike::Kick:
      return {"You find yourself kicked in the head.  You lose ", " hitpoints."};
    case Strike::Weapon:
      return {"Attacking with " + WithArticle(weapon) + ", your opponent does ", " damage."};
    case Strike::Special:
      break;
  }
  return {"You are nailed by your opponent's special move, for ", " damage."};
}

std::string OpponentMissText(Strike kind, std::string_view weapon) {
  switch (kind) {
    case Strike::Punch:
      return "Your opponent jabs at you viciously, but misses.";
    case Strike::Kick:
      return "Your opponent's skillful kick barely misses your head.";
    case Strike::Weapon:
      // Always "a" here, whatever the weapon's first letter.
      return "Attacking with a " + std::string(weapon) + ", your opponent misses the mark.";
    case Strike::Special:
      break;
  }
  return "You dodge just in time to avoid your opponent's special move.";
}

// Either side's strike: the shout of a special move, the hit with its damage or the miss, and
// the warning when the one struck is now dizzy.
void ShowStrike(door::Door& line, const StrikeResult& r, std::string_view move, const HitText& hit,
                std::string_view miss, std::string_view dizzy) {
  if (r.Kind == Strike::Special) Shout(line, move);
  if (r.Hit) {
    SayNumberLine(line, 10, hit.Before, r.Damage, hit.After);
  } else {
    SayLines(line, 14, {miss});
  }
  BlankLines(line, 1);
  if (r.MadeDizzy) {
    SayLines(line, 12, {dizzy});
    BlankLines(line, 1);
  }
}

}  // namespace

void ShowPlayerStrikeText(Session& s, const StrikeResult& r) {
  const PlayerRecord& p = s.CurrentPlayer;
  const std::string weapon = Untrusted(s.Line, p.Weapon.WeaponName.View());
  if (r.Kind == Strike::Special) Shout(s.Line, SpecialMoveName(p.Race));
  if (r.Hit) {
    const HitText hit = PlayerHitText(r.Kind, weapon);
    SayNumberLine(s.Line, 10, hit.Before, r.Damage, hit.After);
  } else {
    SayLines(s.Line, 14, {PlayerMissText(r.Kind, weapon)});
  }
}

namespace {

void ShowPlayerStrike(Session& s, const StrikeResult& r) {
  const PlayerRecord& p = s.CurrentPlayer;
  const std::string weapon = Untrusted(s.Line, p.Weapon.WeaponName.View());
  ShowStrike(s.Line, r, SpecialMoveName(p.Race), PlayerHitText(r.Kind, weapon),
             PlayerMissText(r.Kind, weapon), "HE IS DIZZY!  FINISH HIM!");
}

void ShowOpponentStrike(Session& s, const MonsterRecord& opponent, const StrikeResult& r) {
  const std::string weapon = Untrusted(s.Line, opponent.WeaponName.View());
  ShowStrike(s.Line, r, Untrusted(s.Line, opponent.SpecialName.View()),
             OpponentHitText(r.Kind, weapon), OpponentMissText(r.Kind, weapon),
             "OH NO!  YOU ARE SUDDENLY DIZZY!");
}

void Answer(Session& s, FightState& fight, const MonsterRecord& opponent) {
  if (fight.OpponentDizzy() || fight.OpponentDead) return;
  ShowOpponentStrike(s, opponent, OpponentStrike(fight, s.CurrentPlayer, opponent, s.Rng));
}

// A fight as its menu sees it: the state, the opponent it is fought against, and the step that
// stores its outcome.
struct Fight {
  Session& S;
  FightState State;
  MonsterRecord& Opponent;
  const FightSettlement& Settle;
  bool Decided = false;
  bool GainsExperience = false;  // the win pays experience (below the cap, or in player mode)
};

// The moment the fight is decided: the winnings or the loss go to the player, and the caller's
// settlement stores the outcome, before the first pause that follows the deciding blow. The
// ending's texts come after, so a caller who hangs up at one of them changes nothing.
void Decide(Fight& f) {
  if (f.Decided || !f.State.Over()) return;
  f.Decided = true;
  PlayerRecord& p = f.S.CurrentPlayer;
  const MonsterRecord& opponent = f.Opponent;
  FightEnd end = FightEnd::RanAway;
  if (f.State.OpponentDead) {
    end = FightEnd::OpponentDead;
    f.GainsExperience =
        f.State.Mode.PlayerMode || p.Experience < ExperienceCap(f.S.CurrentPlanet.MonsterTier);
    // The last fight pays through the black rage only.
    if (!f.State.Mode.FinalFight || p.HitPoints < 2) {
      if (f.GainsExperience) AddCapped(p.Experience, opponent.ExperienceAward);
      AddCapped(p.Credits, opponent.Credits);
      CountOneCapped(p.Wins);
    }
  } else if (f.State.PlayerDead) {
    end = FightEnd::PlayerDead;
    p.HitPoints = 1;
    CountOneCapped(p.Losses);
  }
  if (f.Settle) f.Settle(end);
}

void PayOut(Session& s, const MonsterRecord& opponent, bool gainsExperience) {
  door::Door& line = s.Line;
  SayNumberLine(line, 11, "You won ", opponent.Credits, " credits.");
  if (gainsExperience) {
    SayNumberLine(line, 11, "You gain ", opponent.ExperienceAward, " experience points.");
    BlankLines(line, 1);
  } else if (!s.CurrentPlayer.InStarship) {
    BlankLines(line, 1);
    SayLines(line, 12,
             {"  Oddly enough, you do not feel any wiser in the ways of battle.  It would",
              "appear you have learned all you can from this planet.  It may be time to",
              "request advancement and push on to the next planet.  You feel you are ready."});
    BlankLines(line, 1);
  }
  BlankLines(line, 1);
  Pause(line);
}

// The key that wins the last fight: the player is below 2 hitpoints.
void BlackRageFinish(Fight& f) {
  door::Door& line = f.S.Line;
  f.State.OpponentDead = true;
  Decide(f);
  SayLines(line, 13, {"BLACK RAGE!!"});
  BlankLines(line, 1);
  SayLines(line, 11,
           {"  You feel the anger swell up inside of you as you look at Lord Knull smirk",
            "down at your broken body.  Every world he has burned, every friend he has",
            "taken from you, comes back to you at once.  With a roar you did not know",
            "you had in you, you rise from the floor and drive him back across the hall,",
            "blow after blow, until his armour cracks and he falls to his knees.  Lord",
            "Knull reaches for his belt, and a thin green beam wraps itself around him.",
            "For a moment he hangs in the air, his face twisted in disbelief, and then",
            "the beam folds in on itself and he is gone.  Nothing is left of him but a",
            "scorched mark on the floor.  The Skarnoth will never recover from this",
            "attack.  You are a true hero!"});
  BlankLines(line, 1);
  Pause(line);
  BlankLines(line, 2);
  SayNumberLine(line, 11, "You won ", f.Opponent.Credits, " credits.");
  SayNumberLine(line, 11, "You gain ", f.Opponent.ExperienceAward, " experience points.");
  BlankLines(line, 1);
  BlankLines(line, 1);
  Pause(line);
}

void Attack(Fight& f, Strike kind) {
  Session& s = f.S;
  if (f.State.Mode.FinalFight && s.CurrentPlayer.HitPoints < 2) {
    BlackRageFinish(f);
    return;
  }
  if (f.State.PlayerDizzy()) {
    SayLines(s.Line, 12, {"YOU ARE TOO DIZZY TO FIGHT!"});
    BlankLines(s.Line, 1);
  } else {
    ShowPlayerStrike(s, PlayerStrike(f.State, s.CurrentPlayer, f.Opponent, kind, s.Rng));
  }
  Answer(s, f.State, f.Opponent);
  Decide(f);
  if (!s.CurrentPlayer.ExpertMode) {
    Pause(s.Line);
    BlankLines(s.Line, 2);
  }
}

void RunAway(Fight& f) {
  Session& s = f.S;
  door::Door& line = s.Line;
  const bool expert = s.CurrentPlayer.ExpertMode;
  if (s.CurrentPlayer.Race == 'K') {
    SayLines(line, 10,
             {"  A Klingon Warrior would never run from a battle.  Even the mere",
              "suggestion of running like a coward makes you sick to your stomach."});
    BlankLines(line, 1);
    if (!expert) Pause(line);
    return;
  }
  if (f.State.Mode.FinalFight) {
    SayLines(line, 10,
             {"  You think about running like a coward, but then decide that you have",
              "spent your entire life looking for Lord Knull and you are not about to",
              "let him get away now!"});
    BlankLines(line, 1);
    if (!expert) Pause(line);
    return;
  }
  if (TryToRun(f.State, s.CurrentPlayer, s.Rng)) {
    Decide(f);
    return;
  }
  SayLines(line, 14, {"You are unable to find a way to escape."});
  Answer(s, f.State, f.Opponent);
  Decide(f);
  if (!expert) Pause(line);
  BlankLines(line, 2);
}

MenuResult UntilOver(const Fight& f) {
  return f.State.Over() ? MenuResult::Close : MenuResult::Stay;
}

MenuResult Punch(Fight& f) {
  Attack(f, Strike::Punch);
  return UntilOver(f);
}

MenuResult Kick(Fight& f) {
  Attack(f, Strike::Kick);
  return UntilOver(f);
}

MenuResult UseWeapon(Fight& f) {
  if (f.S.CurrentPlayer.Weapon.WeaponName == std::string_view("None")) {
    SayCombatRefusal(f.S.Line, "You no not have a weapon yet.  Buy one from Weapons World.");
  } else {
    Attack(f, Strike::Weapon);
  }
  return UntilOver(f);
}

MenuResult SpecialMove(Fight& f) {
  if (f.State.PlayerSpecialSpent) {
    SayCombatRefusal(f.S.Line, "You have already used your special move this match.");
  } else {
    Attack(f, Strike::Special);
  }
  return UntilOver(f);
}

MenuResult Flee(Fight& f) {
  RunAway(f);
  return UntilOver(f);
}

void ToggleExpert(Fight& f) {
  PlayerRecord& p = f.S.CurrentPlayer;
  p.ExpertMode = p.ExpertMode ? 0 : 1;
}

void FullMenuOnce(Fight& f) { f.State.ShowFullMenu = true; }

void ZeroOpponent(Fight& f) { f.Opponent.HitPoints = 0; }

std::string_view SpecialMoveLabel(const Fight& f) {
  return SpecialMoveName(f.S.CurrentPlayer.Race);
}
bool SpecialMoveLeft(const Fight& f) { return !f.State.PlayerSpecialSpent; }

// In the order of the full menu's lines.
constexpr BasicMenuCommand<Fight> kCommands[] = {
    {'P', Punch, {"Punch Opponent"}},
    {'K', Kick, {"Kick Opponent"}},
    {'U', UseWeapon, {"Use Weapon"}},
    {'S', SpecialMove, {.TextOf = SpecialMoveLabel, .Shown = SpecialMoveLeft}},
    {'R', Flee, {"Run Away"}},
    {'X', ToggleExpert, {"Expert Toggle"}},
    {'?', FullMenuOnce},
};
static_assert(AnswersExactly(kCommands, kFightMenuKeys));

// The full menu, or in expert mode the short prompt (the full menu once after "?").
void DrawRound(Fight& f) {
  if (!f.S.CurrentPlayer.ExpertMode || f.State.ShowFullMenu) {
    f.State.ShowFullMenu = false;
    ShowCombatMenu<Fight>(f.S, f, kCommands, f.Opponent.Name.View(), f.Opponent.HitPoints);
  } else {
    ShowExpertPrompt(f.S, f.State, f.Opponent);
  }
}

// The ending's texts; what they tell was done when the fight was decided.
void ShowEnding(const Fight& f) {
  Session& s = f.S;
  const FightState& fight = f.State;
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  if (fight.RanAway) {
    BlankLines(line, 1);
    SayLinesAndPause(line, 10,
                     {"  You have run away from a battle.  You feel the shame start to swell",
                      "inside of you.  Some warrior you are, you think.  At this rate you will",
                      "never find the Skarnoth and defeat them!"});
  } else if (fight.OpponentDead) {
    // The last fight pays through the black rage, or the fortress takes over.
    if (fight.Mode.FinalFight) return;
    BlankLines(line, 1);
    if (!p.InStarship) {
      SayLines(line, 10,
               {"  Your opponent lies at your feet, blood pouring from his multiple flesh",
                "wounds.  The crowd that gathered to watch roars its approval, and those who",
                "bet against you tear their tickets to shreds and throw them in the gutter.",
                "The dark man with the datapad steps out of the shadows, nods once, and",
                "transfers the promised credits to you."});
    } else {
      SayLines(line, 10,
               {"  Your opponent is mortally wounded!  You have repelled his feeble attempt",
                "to take your ship.  Your crew drags him to the airlock and sends him",
                "tumbling back across the void toward the command center of his ship."});
    }
    BlankLines(line, 1);
    PayOut(s, f.Opponent, f.GainsExperience);
  } else if (fight.PlayerDead) {
    BlankLines(line, 1);
    if (!p.InStarship) {
      SayLinesAndPause(line, 10,
                       {"  You lie bleeding on the floor.  Your opponent hangs over you for a few",
                        "moments, gloating, then spits on you and strolls off into the crowd.  The",
                        "onlookers drift away one by one, grumbling about the credits they lost on",
                        "you.  Long after the street has gone quiet, you finally manage to pick",
                        "yourself up and limp back to town... your head hung low."});
    } else {
      SayLinesAndPause(
          line, 10,
          {"  Your opponent laughs at you as you crawl pathetically around the floor of",
           "your devastated ship. You can do nothing as your ship is searched for credits!"});
    }
  }
}

}  // namespace

FightEnd RunCombat(Session& s, MonsterRecord& opponent, FightMode mode,
                   const FightSettlement& settle) {
  Fight f{s, StartFight(s.CurrentPlayer, opponent, mode), opponent, settle};
  s.Line.ClearScreen();
  // Rounds follow on one screen: no clearing, and no page in the middle of a fight.
  RunMenu(s, f,
          BasicMenu<Fight>{.Draw = DrawRound,
                           .BlankLinesAfterEcho = 1,
                           .Pages = PageCheck::Never,
                           .Commands = kCommands,
                           .Hidden = {s.Hidden.Combat, ZeroOpponent}});
  Decide(f);  // an end the rounds did not decide themselves
  ShowEnding(f);
  if (f.State.RanAway) return FightEnd::RanAway;
  return f.State.OpponentDead ? FightEnd::OpponentDead : FightEnd::PlayerDead;
}

namespace {

CombatOutcome OutcomeOf(FightEnd end) {
  switch (end) {
    case FightEnd::OpponentDead:
      return CombatOutcome::Won;
    case FightEnd::PlayerDead:
      return CombatOutcome::Lost;
    case FightEnd::RanAway:
      break;
  }
  return CombatOutcome::Neither;
}

}  // namespace

CombatOutcome RunPlayerCombat(Session& s, MonsterRecord& opponent, bool finalFight,
                              const std::function<void(CombatOutcome)>& settle) {
  FightMode mode;
  mode.PlayerMode = true;
  mode.FinalFight = finalFight;
  FightSettlement onEnd;
  if (settle) onEnd = [&](FightEnd end) { settle(OutcomeOf(end)); };
  return OutcomeOf(RunCombat(s, opponent, mode, onEnd));
}

}  // namespace skarn
