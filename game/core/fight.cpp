// The fight as the caller sees it: the combat menu, the texts of every strike and the endings.
#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "game/core/combat.h"
#include "game/core/menu.h"
#include "game/core/session.h"

namespace skarn {
namespace {

void MenuLine(door::Door& line, char key, std::string_view label) {
  SayRuns(line, {{14, "["}, {15, std::string(1, key)}, {14, "] "}, {11, label}});
  line.WriteLine();
}

void LabelValue(door::Door& line, std::string_view label, std::string_view value) {
  SayRuns(line, {{14, label}, {15, ": "}, {11, value}});
  line.WriteLine();
}

void ShowFullMenu(Session& s, const FightState& fight, const MonsterRecord& opponent) {
  door::Door& line = s.Line;
  SayLines(line, 15, {"Combat"});
  SayLines(line, 14, {"------"});
  BlankLines(line, 1);
  LabelValue(line, "Opponent ", Untrusted(line, opponent.Name.View()));
  BlankLines(line, 1);
  MenuLine(line, 'P', "Punch Opponent");
  MenuLine(line, 'K', "Kick Opponent");
  MenuLine(line, 'U', "Use Weapon");
  if (!fight.PlayerSpecialSpent) MenuLine(line, 'S', SpecialMoveName(s.CurrentPlayer.Race));
  MenuLine(line, 'R', "Run Away");
  MenuLine(line, 'X', "Expert Toggle");
  BlankLines(line, 1);
  LabelValue(line, "Opponent HitPoints ", std::to_string(opponent.HitPoints));
  LabelValue(line, "Your Hitpoints     ", std::to_string(s.CurrentPlayer.HitPoints));
  BlankLines(line, 1);
  SetColor(line, 15);
  line.Write("Your Command : ");
  SetColor(line, 11);
}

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

void Refusal(door::Door& line, std::string_view text) {
  SetColor(line, 12);
  line.Write(text);
  BlankLines(line, 2);
  Pause(line);
  BlankLines(line, 2);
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

// Winnings and counts stop at the top of their field rather than wrapping into a debt or a
// negative count.
void AddUpTo(I32& field, std::int32_t amount) { field += CreditsThatFit(field, amount); }
void CountOne(I16& field) {
  if (field < INT16_MAX) ++field;
}

void PayOut(Session& s, const MonsterRecord& opponent, bool capExperience) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  SayNumberLine(line, 11, "You won ", opponent.Credits, " credits.");
  if (!capExperience || p.Experience < ExperienceCap(s.CurrentPlanet.MonsterTier)) {
    SayNumberLine(line, 11, "You gain ", opponent.ExperienceAward, " experience points.");
    BlankLines(line, 1);
    AddUpTo(p.Experience, opponent.ExperienceAward);
  } else if (!p.InStarship) {
    BlankLines(line, 1);
    SayLines(line, 12,
             {"  Oddly enough, you do not feel any wiser in the ways of battle.  It would",
              "appear you have learned all you can from this planet.  It may be time to",
              "request advancement and push on to the next planet.  You feel you are ready."});
    BlankLines(line, 1);
  }
  AddUpTo(p.Credits, opponent.Credits);
  CountOne(p.Wins);
  BlankLines(line, 1);
  Pause(line);
}

void BlackRageFinish(Session& s, FightState& fight, const MonsterRecord& opponent) {
  door::Door& line = s.Line;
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
  PlayerRecord& p = s.CurrentPlayer;
  SayNumberLine(line, 11, "You won ", opponent.Credits, " credits.");
  SayNumberLine(line, 11, "You gain ", opponent.ExperienceAward, " experience points.");
  BlankLines(line, 1);
  AddUpTo(p.Experience, opponent.ExperienceAward);
  AddUpTo(p.Credits, opponent.Credits);
  CountOne(p.Wins);
  BlankLines(line, 1);
  Pause(line);
  fight.OpponentDead = true;
}

void Attack(Session& s, FightState& fight, MonsterRecord& opponent, Strike kind) {
  if (fight.Mode.FinalFight && s.CurrentPlayer.HitPoints < 2) {
    BlackRageFinish(s, fight, opponent);
    return;
  }
  if (fight.PlayerDizzy()) {
    SayLines(s.Line, 12, {"YOU ARE TOO DIZZY TO FIGHT!"});
    BlankLines(s.Line, 1);
  } else {
    ShowPlayerStrike(s, PlayerStrike(fight, s.CurrentPlayer, opponent, kind, s.Rng));
  }
  Answer(s, fight, opponent);
  if (!s.CurrentPlayer.ExpertMode) {
    Pause(s.Line);
    BlankLines(s.Line, 2);
  }
}

void RunAway(Session& s, FightState& fight, const MonsterRecord& opponent) {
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
  if (fight.Mode.FinalFight) {
    SayLines(line, 10,
             {"  You think about running like a coward, but then decide that you have",
              "spent your entire life looking for Lord Knull and you are not about to",
              "let him get away now!"});
    BlankLines(line, 1);
    if (!expert) Pause(line);
    return;
  }
  if (TryToRun(fight, s.CurrentPlayer, s.Rng)) return;
  SayLines(line, 14, {"You are unable to find a way to escape."});
  Answer(s, fight, opponent);
  if (!expert) Pause(line);
  BlankLines(line, 2);
}

// A fight as its menu sees it: the state and the opponent it is fought against.
struct Fight {
  Session& S;
  FightState State;
  MonsterRecord& Opponent;
};

// The full menu, or in expert mode the short prompt (the full menu once after "?").
void DrawRound(Fight& f) {
  if (!f.S.CurrentPlayer.ExpertMode || f.State.ShowFullMenu) {
    f.State.ShowFullMenu = false;
    ShowFullMenu(f.S, f.State, f.Opponent);
  } else {
    ShowExpertPrompt(f.S, f.State, f.Opponent);
  }
}

MenuResult UntilOver(const Fight& f) {
  return f.State.Over() ? MenuResult::Close : MenuResult::Stay;
}

MenuResult Punch(Fight& f) {
  Attack(f.S, f.State, f.Opponent, Strike::Punch);
  return UntilOver(f);
}

MenuResult Kick(Fight& f) {
  Attack(f.S, f.State, f.Opponent, Strike::Kick);
  return UntilOver(f);
}

MenuResult UseWeapon(Fight& f) {
  if (f.S.CurrentPlayer.Weapon.WeaponName == std::string_view("None")) {
    Refusal(f.S.Line, "You no not have a weapon yet.  Buy one from Weapons World.");
  } else {
    Attack(f.S, f.State, f.Opponent, Strike::Weapon);
  }
  return UntilOver(f);
}

MenuResult SpecialMove(Fight& f) {
  if (f.State.PlayerSpecialSpent) {
    Refusal(f.S.Line, "You have already used your special move this match.");
  } else {
    Attack(f.S, f.State, f.Opponent, Strike::Special);
  }
  return UntilOver(f);
}

MenuResult Flee(Fight& f) {
  RunAway(f.S, f.State, f.Opponent);
  return UntilOver(f);
}

void ToggleExpert(Fight& f) {
  PlayerRecord& p = f.S.CurrentPlayer;
  p.ExpertMode = p.ExpertMode ? 0 : 1;
}

void FullMenuOnce(Fight& f) { f.State.ShowFullMenu = true; }

void ZeroOpponent(Fight& f) { f.Opponent.HitPoints = 0; }

constexpr BasicMenuCommand<Fight> kCommands[] = {
    {'?', FullMenuOnce}, {'K', Kick},      {'P', Punch},        {'R', Flee},
    {'S', SpecialMove},  {'U', UseWeapon}, {'X', ToggleExpert},
};
static_assert(AnswersExactly(kCommands, kFightMenuKeys));

void ShowEnding(Session& s, const FightState& fight, const MonsterRecord& opponent) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (fight.RanAway) {
    BlankLines(line, 1);
    SayLines(line, 10,
             {"  You have run away from a battle.  You feel the shame start to swell",
              "inside of you.  Some warrior you are, you think.  At this rate you will",
              "never find the Skarnoth and defeat them!"});
    BlankLines(line, 1);
    Pause(line);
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
    PayOut(s, opponent, !fight.Mode.PlayerMode);
  } else if (fight.PlayerDead) {
    BlankLines(line, 1);
    if (!p.InStarship) {
      SayLines(line, 10,
               {"  You lie bleeding on the floor.  Your opponent hangs over you for a few",
                "moments, gloating, then spits on you and strolls off into the crowd.  The",
                "onlookers drift away one by one, grumbling about the credits they lost on",
                "you.  Long after the street has gone quiet, you finally manage to pick",
                "yourself up and limp back to town... your head hung low."});
    } else {
      SayLines(line, 10,
               {"  Your opponent laughs at you as you crawl pathetically around the floor of",
                "your devastated ship. You can do nothing as your ship is searched for credits!"});
    }
    BlankLines(line, 1);
    p.HitPoints = 1;
    CountOne(p.Losses);
    Pause(line);
  }
}

}  // namespace

FightEnd RunCombat(Session& s, MonsterRecord& opponent, FightMode mode) {
  Fight f{s, StartFight(s.CurrentPlayer, opponent, mode), opponent};
  s.Line.ClearScreen();
  // Rounds follow on one screen: no clearing, and no page in the middle of a fight.
  RunMenu(s, f,
          BasicMenu<Fight>{.Draw = DrawRound,
                           .BlankLinesAfterEcho = 1,
                           .Pages = PageCheck::Never,
                           .Commands = kCommands,
                           .Hidden = {s.Hidden.Combat, ZeroOpponent}});
  ShowEnding(s, f.State, opponent);
  if (f.State.RanAway) return FightEnd::RanAway;
  return f.State.OpponentDead ? FightEnd::OpponentDead : FightEnd::PlayerDead;
}

CombatOutcome RunPlayerCombat(Session& s, MonsterRecord& opponent, bool finalFight) {
  FightMode mode;
  mode.PlayerMode = true;
  mode.FinalFight = finalFight;
  switch (RunCombat(s, opponent, mode)) {
    case FightEnd::OpponentDead:
      return CombatOutcome::Won;
    case FightEnd::PlayerDead:
      return CombatOutcome::Lost;
    case FightEnd::RanAway:
      break;
  }
  return CombatOutcome::Neither;
}

}  // namespace skarn
