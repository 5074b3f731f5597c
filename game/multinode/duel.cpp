// The duel's turns: this game's strikes, the other's as they come through the link, and the
// endings.
#include "game/multinode/duel.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/pages.h"
#include "game/core/combat.h"
#include "game/core/combat_menu.h"
#include "game/core/menu.h"
#include "game/multinode/duel_link.h"

namespace skarn {
namespace {

struct Duel {
  Session& S;
  DuelLink Link;
  std::int16_t OpponentHitPoints;  // as counted by this game
  FightState Fight;
  bool MyTurn = false;
  bool Over = false;

  // As last read.
  [[nodiscard]] const PlayerRecord& Opponent() const { return Link.Other(); }
  [[nodiscard]] std::string Alias() const { return Untrusted(S.Line, Opponent().Alias.View()); }
  [[nodiscard]] bool Her() const { return Opponent().Sex == 'F'; }
};

void ReportError48(Duel& d) {
  d.Over = true;
  d.S.Line.ClearScreen();
  SayLinesAndPause(d.S.Line, 12, {"An error # 48 has occured.  Please inform your Sysop."});
}

bool OpponentStillInDuel(Duel& d) {
  bool missing = false;
  if (d.Link.OtherInDuel(&missing)) return true;
  if (missing) ReportError48(d);
  return false;
}

void WinByForfeit(Duel& d) {
  door::Door& line = d.S.Line;
  SayRuns(line, {{15, d.Alias()}, {14, " wisely decides to haul butt.  You win by forfeit."}});
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
}

// An opponent that is gone: a win, but nothing is paid for it.
void WinEmptyHanded(Duel& d) {
  WinByForfeit(d);
  CountOneCapped(d.S.CurrentPlayer.Wins);
  SetBusy(d.S, false);
  d.Over = true;
}

void WinDuel(Duel& d) {
  PlayerRecord& me = d.S.CurrentPlayer;
  const std::int32_t gain = std::max<std::int32_t>(0, d.Opponent().Experience / 25);
  BlankLines(d.S.Line, 2);
  SayNumberLine(d.S.Line, 11, "You gain ", gain, " experience points for your victory.");
  BlankLines(d.S.Line, 1);
  AddCapped(me.Experience, gain);
  CountOneCapped(me.Wins);
  SetBusy(d.S, false);
  d.Over = true;
  Pause(d.S.Line);
}

void LoseDuel(Duel& d) {
  Session& s = d.S;
  CountOneCapped(s.CurrentPlayer.Losses);
  s.CurrentPlayer.HitPoints = 1;
  SetBusy(s, false);
  AppendNews(s.Files, "11 !" + s.CurrentPlayer.Alias.Str() + " is whooped by " +
                          d.Opponent().Alias.Str() + " in internode combat.");
  s.Line.ClearScreen();
  SayLinesAndPause(
      s.Line, 11,
      {"  Sadly for you, there is no denying it, you have been handed a first class",
       "spanking from your opponent.  This disasterous defeat will no doubt land you",
       "a place in \"Universe Today\" where you will be subjected to intense ridicule."});
  d.Over = true;
}

void ForfeitDuel(Duel& d) {
  Session& s = d.S;
  if (OpponentStillInDuel(d)) (void)d.Link.Deliver("R777\r\n");
  CountOneCapped(s.CurrentPlayer.Losses);
  SetBusy(s, false);
  AppendNews(s.Files, "11 !" + s.CurrentPlayer.Alias.Str() + " runs like a coward from " +
                          d.Opponent().Alias.Str() + " in internode combat.");
  s.Line.ClearScreen();
  SayLinesAndPause(s.Line, 13,
                   {"  Ahhhh, man!  You chickened out!  Of course you know that by doing so you",
                    "lose the match by forfeit and can now consider yourself a galactic joke!  I",
                    "bet your opponent is sitting on the other node laughing like crazy at you."});
  d.Over = true;
}

// `tell`: the opponent is told in turn, unless its own error 47 is what came in.
void ReportError47(Duel& d, bool tell) {
  d.Over = true;
  if (tell) (void)d.Link.Deliver("E47\r\n");
  d.S.Line.ClearScreen();
  SayLinesAndPause(d.S.Line, 12, {"An error # 47 has occured.  Please inform your Sysop."});
}

char AttackLetter(Strike kind) {
  switch (kind) {
    case Strike::Punch:
      return 'P';
    case Strike::Kick:
      return 'K';
    case Strike::Weapon:
      return 'W';
    case Strike::Special:
      break;
  }
  return 'S';
}

void DuelStrike(Duel& d, Strike kind) {
  Session& s = d.S;
  door::Door& line = s.Line;
  // The opponent's error 47 can arrive during this game's own turn; it is taken then.
  if (d.Link.TakeErrorReport()) {
    ReportError47(d, false);
    return;
  }
  if (!OpponentStillInDuel(d)) {
    if (!d.Over) WinEmptyHanded(d);
    return;
  }
  MonsterRecord target{};
  target.Name.Set(d.Opponent().Alias.View());
  target.Dexterity = d.Opponent().Dexterity;
  target.ArmorClass = d.Opponent().Armor.ArmorClass;
  target.HitPoints = d.OpponentHitPoints;
  const StrikeResult r = PlayerStrike(d.Fight, s.CurrentPlayer, target, kind, s.Rng);
  ShowPlayerStrikeText(s, r);
  BlankLines(line, 1);
  if (!r.Hit) {
    if (!d.Link.Deliver("M000")) {
      WinEmptyHanded(d);
      return;
    }
    Pause(line);
    return;
  }
  if (!d.Link.Deliver(std::string("H") + AttackLetter(kind) + std::to_string(r.Damage))) {
    WinEmptyHanded(d);
    return;
  }
  d.OpponentHitPoints = target.HitPoints;
  Pause(line);
  BlankLines(line, 1);
  if (d.OpponentHitPoints < 1) {
    BlankLines(line, 1);
    SayLines(line, 11,
             {"  Your latest blow sends your opponent to their knees.  Ahh, the sweet taste",
              "of a fresh victory is yours to savor, to relish.  The fact that this opponent",
              "in particular was a known street fighter only serves to spice your delight!",
              "Your wins increase by one, and better still, your deed will be told all ",
              "throughout the known universe today.  You are a true champion."});
    BlankLines(line, 1);
    WinDuel(d);
  }
  BlankLines(line, 1);
  if (d.OpponentHitPoints < 1) {
    d.Fight.OpponentDead = true;
  } else if (d.Fight.OpponentDizzy()) {
    BlankLines(line, 1);
    d.Fight.OpponentHits.Clear();
    SayLinesAndPause(
        line, 12,
        {std::string("YOUR OPPONENT IS DIZZY!  FINISH ") + (d.Her() ? "HER" : "HIM") + "!"});
  }
}

// A strike ends the turn, unless it left the opponent dizzy.
MenuResult StrikeWith(Duel& d, Strike kind) {
  DuelStrike(d, kind);
  d.MyTurn = d.Fight.OpponentDizzy();
  return MenuResult::Close;
}

MenuResult Punch(Duel& d) { return StrikeWith(d, Strike::Punch); }
MenuResult Kick(Duel& d) { return StrikeWith(d, Strike::Kick); }

MenuResult UseWeapon(Duel& d) {
  if (d.S.CurrentPlayer.Weapon.WeaponName.View() == "None") {
    SayCombatRefusal(d.S.Line, "You no not have a weapon yet.  Buy one from Weapons World.");
    return MenuResult::Stay;
  }
  return StrikeWith(d, Strike::Weapon);
}

MenuResult SpecialMove(Duel& d) {
  if (d.Fight.PlayerSpecialSpent) {
    SayCombatRefusal(d.S.Line, "You have already used your special move this match.");
    return MenuResult::Stay;
  }
  return StrikeWith(d, Strike::Special);
}

MenuResult RunAway(Duel& d) {
  SayRuns(d.S.Line, {{14, "Forfeit this battle? "}});
  if (AskYesNo(d.S.Line) == 'Y') ForfeitDuel(d);
  return d.Over ? MenuResult::Close : MenuResult::Stay;
}

std::string_view SpecialMoveLabel(const Duel& d) { return SpecialMoveName(d.S.CurrentPlayer.Race); }
bool SpecialMoveLeft(const Duel& d) { return !d.Fight.PlayerSpecialSpent; }

// The street fight's commands but for the expert mode.
constexpr BasicMenuCommand<Duel> kTurnCommands[] = {
    {'P', Punch, {"Punch Opponent"}},
    {'K', Kick, {"Kick Opponent"}},
    {'U', UseWeapon, {"Use Weapon"}},
    {'S', SpecialMove, {.TextOf = SpecialMoveLabel, .Shown = SpecialMoveLeft}},
    {'R', RunAway, {"Run Away"}},
};

void DrawTurn(Duel& d) {
  d.S.Line.ClearScreen();
  SayLines(d.S.Line, 10, {"Please select from the following offensive selections."});
  BlankLines(d.S.Line, 1);
  ShowCombatMenu<Duel>(d.S, d, kTurnCommands, d.Alias(), d.OpponentHitPoints);
}

// No page interrupts a duel.
void PlayerTurn(Duel& d) {
  RunMenu(d.S, d,
          BasicMenu<Duel>{.Draw = DrawTurn,
                          .BlankLinesAfterEcho = 1,
                          .Pages = PageCheck::Never,
                          .Commands = kTurnCommands});
}

void ShowOpponentHit(Duel& d, char attack, int n) {
  door::Door& line = d.S.Line;
  const std::string alias = d.Alias();
  const std::string damage = std::to_string(n);
  switch (attack) {
    case 'P':
      SayRuns(line, {{14, "Before you can react, "},
                     {10, alias},
                     {14, " jabs you in the face for "},
                     {15, damage},
                     {14, " damage."}});
      break;
    case 'K':
      SayRuns(line, {{14, "With deadly force, "},
                     {10, alias},
                     {14, " lands a solid kick causing "},
                     {15, damage},
                     {14, " damage."}});
      break;
    case 'W':
      SayRuns(line, {{14, d.Her() ? "Attacking with her " : "Attacking with his "},
                     {15, Untrusted(line, d.Opponent().Weapon.WeaponName.View())},
                     {14, ", "},
                     {10, alias},
                     {14, " strikes for "},
                     {15, damage},
                     {14, " damage."}});
      break;
    case 'S':
      SayLines(line, 12, {UpperCase(SpecialMoveName(d.Opponent().Race)) + "!"});
      BlankLines(line, 1);
      SayRuns(line, {{10, alias},
                     {14, d.Her() ? " unleashes her special attack, which causes "
                                  : " unleashes his special attack, which causes "},
                     {15, damage},
                     {14, " damage."}});
      break;
    default:
      return;
  }
  line.WriteLine();
}

// One message from the opponent; false when it is of no kind the duel knows (the wait goes on).
bool Receive(Duel& d, std::string_view bytes) {
  Session& s = d.S;
  door::Door& line = s.Line;
  const std::optional<DuelMessage> m = DecodeDuelMessage(bytes);
  if (!m || m->Kind == 'E') {
    ReportError47(d, !m);
    return true;
  }
  switch (m->Kind) {
    case 'H': {
      d.Fight.OpponentHits.Hit();
      PlayerRecord& me = s.CurrentPlayer;
      me.HitPoints = static_cast<std::int16_t>(
          std::clamp<long>(static_cast<long>(me.HitPoints) - m->Amount, INT16_MIN, INT16_MAX));
      BlankLines(line, 1);
      ShowOpponentHit(d, m->Attack, m->Amount);
      BlankLines(line, 1);
      if (me.HitPoints < 1) {
        LoseDuel(d);
      } else if (d.Fight.PlayerDizzy()) {
        d.MyTurn = false;
        d.Fight.PlayerHits.Clear();
        SayLinesAndPause(line, 12, {"OH NO!  YOU ARE DIZZY!  YOUR OPPONENT GETS ANOTHER ATTACK!"});
      } else {
        d.MyTurn = true;
        Pause(line);
      }
      return true;
    }
    case 'M':
      d.Fight.OpponentHits.Clear();
      SayRuns(line, {{15, d.Alias()},
                     {14, " attacks skillfully, but alas your dodge is more skillful."}});
      line.WriteLine();
      BlankLines(line, 1);
      d.MyTurn = true;
      Pause(line);
      return true;
    case 'R':
      WinByForfeit(d);
      WinDuel(d);
      return true;
    default:
      return false;
  }
}

void OpponentTurn(Duel& d) {
  door::Door& line = d.S.Line;
  line.ClearScreen();
  SayLines(line, 11,
           {"Waiting for the other player to attack.  Please wait, or hit \"S\" to forfeit."});
  BlankLines(line, 1);
  switch (d.Link.AwaitMessage('S', [&](std::string_view bytes) { return Receive(d, bytes); })) {
    case Incoming::Message:
      return;
    case Incoming::Stopped:
      ForfeitDuel(d);
      return;
    case Incoming::OtherMissing:
      ReportError48(d);
      return;
    case Incoming::OtherLeft:
      WinEmptyHanded(d);
      return;
  }
}

}  // namespace

void RunDuel(Session& s, const PlayerRecord& opponent) {
  door::Door& line = s.Line;
  Duel d{s, DuelLink(s, opponent), opponent.HitPoints, FightState{}};
  d.Fight.Mode.PlayerMode = true;
  SetStrikeLimits(d.Fight, s.CurrentPlayer);
  const bool present = OpponentStillInDuel(d);
  // A blow struck before this game came to the arena counts, even when its striker has left
  // since (a one-blow win): it is read before the other side is judged gone.
  const bool struck = !present && !d.Over && d.Link.MessageWaiting();
  d.Over = !present && !struck;
  BlankLines(line, 2);
  d.MyTurn = !struck && s.CurrentPlayer.PageCode > d.Opponent().PageCode;
  if (!d.Over) {
    if (d.MyTurn) {
      SayLines(line, 14, {"You will get the first attack."});
    } else {
      SayRuns(line, {{15, d.Alias()}, {14, " will get the first attack."}});
      line.WriteLine();
    }
    BlankLines(line, 1);
  }
  if (d.Over) {
    line.ClearScreen();
    SayLinesAndPause(line, 14,
                     {"  What a coward.  Looks like your opponent turned tail and ran before you",
                      "arrived at the combat arena.  Since an official fight requires at least one",
                      "attack be launched, you can win nothing from this fight.  It is officially",
                      "recommended that you personally harass that coward by sending a taunting",
                      "page, or by attacking his honor on the bathroom holonet wall at the bar!"});
  } else {
    Pause(line);
    line.ClearScreen();
    while (!d.Over) {
      if (d.MyTurn) {
        PlayerTurn(d);
      } else {
        OpponentTurn(d);
      }
    }
  }
  DeleteDuelFile(s.Files, s.CurrentPlayer.PageCode);
  BlankLines(line, 1);
  SetBusy(s, false);
}

}  // namespace skarn
