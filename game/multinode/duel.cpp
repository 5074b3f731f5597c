#include "game/multinode/duel.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/newslog.h"
#include "common/pages.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/combat.h"

namespace skarn {
namespace {

using Steady = std::chrono::steady_clock;

void SaveMe(Session& s) {
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
}

void SetBusy(Session& s, bool busy) {
  s.CurrentPlayer.Busy = busy ? 1 : 0;
  SaveMe(s);
}

void CountOne(I16& field) {
  if (field < INT16_MAX) ++field;
}

bool ValidSlot(int slot) { return slot >= 1 && slot <= PageSlotCount; }

std::optional<PlayerRecord> FindByAlias(const GameDir& dir, std::string_view alias, bool anyCase) {
  const std::string wanted = anyCase ? UpperCase(alias) : std::string(alias);
  for (const PlayerRecord& p : ScanPlayers(dir)) {
    if ((anyCase ? UpperCase(p.Alias.View()) : p.Alias.Str()) == wanted) return p;
  }
  return std::nullopt;
}

// A game killed without its exit routine leaves Busy set: only a running game counts.
bool InTheDuel(const GameDir& dir, const PlayerRecord& p) {
  return p.Busy && PlayerIsOnline(dir, p);
}

void RefusalLines(Session& s, std::initializer_list<std::string_view> lines) {
  SetColor(s.Line, 12);
  BlankLines(s.Line, 1);
  SayLines(s.Line, 12, lines);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

struct Duel {
  Session& S;
  PlayerRecord Opponent;  // as last read; its hitpoints as counted by this game
  FightState Fight;
  bool MyTurn = false;
  bool Over = false;
  // Wakes the waits when the opponent's message comes or ours is taken.
  DirWatch Watch = S.Files.Watch();

  [[nodiscard]] std::string Alias() const { return Untrusted(S.Line, Opponent.Alias.View()); }
  [[nodiscard]] bool Her() const { return Opponent.Sex == 'F'; }
};

void ReportError48(Duel& d) {
  d.Over = true;
  d.S.Line.ClearScreen();
  SayLinesAndPause(d.S.Line, 12, {"An error # 48 has occured.  Please inform your Sysop."});
}

bool OpponentStillInDuel(Duel& d) {
  const std::int16_t counted = d.Opponent.HitPoints;
  std::optional<PlayerRecord> now = FindByAlias(d.S.Files, d.Opponent.Alias.View(), false);
  if (!now) {
    ReportError48(d);
    return false;
  }
  d.Opponent = *now;
  d.Opponent.HitPoints = counted;
  return InTheDuel(d.S.Files, d.Opponent);
}

// The opponent's duel file holds one message: the next waits until the last is taken, so a
// dizzy double strike arrives as two. False when the opponent has gone or stopped reading.
bool Deliver(Duel& d, std::string_view message) {
  GameDir& files = d.S.Files;
  const int slot = d.Opponent.PageCode;
  if (!ValidSlot(slot)) return false;
  DirWatch& watch = d.Watch;
  const Steady::time_point start = Steady::now();
  Steady::time_point nextCheck = start + kCheckOtherEvery;
  while (DuelMessageWaiting(files, slot)) {
    const Steady::time_point now = Steady::now();
    if (now - start > kDeliveryLimit) return false;
    if (now >= nextCheck) {
      nextCheck = now + kCheckOtherEvery;
      const std::optional<PlayerRecord> p = FindByAlias(files, d.Opponent.Alias.View(), false);
      if (!p || !InTheDuel(files, *p)) return false;
    }
    d.S.Line.Sleep(kLookEvery, watch.Fd());
    watch.Drain();
  }
  WriteDuelMessage(files, slot, message);
  return true;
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
  CountOne(d.S.CurrentPlayer.Wins);
  SetBusy(d.S, false);
  d.Over = true;
}

void WinDuel(Duel& d) {
  PlayerRecord& me = d.S.CurrentPlayer;
  const std::int32_t gain = std::max<std::int32_t>(0, d.Opponent.Experience / 25);
  BlankLines(d.S.Line, 2);
  SayNumberLine(d.S.Line, 11, "You gain ", gain, " experience points for your victory.");
  BlankLines(d.S.Line, 1);
  const std::int32_t experience = me.Experience;
  me.Experience = experience > INT32_MAX - gain ? INT32_MAX : experience + gain;
  CountOne(me.Wins);
  SetBusy(d.S, false);
  d.Over = true;
  Pause(d.S.Line);
}

void LoseDuel(Duel& d) {
  Session& s = d.S;
  CountOne(s.CurrentPlayer.Losses);
  s.CurrentPlayer.HitPoints = 1;
  SetBusy(s, false);
  AppendNews(s.Files, "11 !" + s.CurrentPlayer.Alias.Str() + " is whooped by " +
                          d.Opponent.Alias.Str() + " in internode combat.");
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
  if (OpponentStillInDuel(d)) (void)Deliver(d, "R777\r\n");
  CountOne(s.CurrentPlayer.Losses);
  SetBusy(s, false);
  AppendNews(s.Files, "11 !" + s.CurrentPlayer.Alias.Str() + " runs like a coward from " +
                          d.Opponent.Alias.Str() + " in internode combat.");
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
  if (tell) (void)Deliver(d, "E47\r\n");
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

// The opponent's error 47 can arrive during this game's own turn; it is taken then.
bool ErrorWaiting(Duel& d) {
  const int own = d.S.CurrentPlayer.PageCode;
  const std::optional<Bytes> bytes = d.S.Files.ReadFile(SlotDuelFile(own));
  if (!bytes) return false;
  const std::optional<DuelMessage> m = DecodeDuelMessage(*bytes);
  if (!m || m->Kind != 'E') return false;
  DeleteDuelFile(d.S.Files, own);
  return true;
}

void DuelStrike(Duel& d, Strike kind) {
  Session& s = d.S;
  door::Door& line = s.Line;
  if (ErrorWaiting(d)) {
    ReportError47(d, false);
    return;
  }
  if (!OpponentStillInDuel(d)) {
    if (!d.Over) WinEmptyHanded(d);
    return;
  }
  MonsterRecord target{};
  target.Name.Set(d.Opponent.Alias.View());
  target.Dexterity = d.Opponent.Dexterity;
  target.ArmorClass = d.Opponent.Armor.ArmorClass;
  target.HitPoints = d.Opponent.HitPoints;
  const StrikeResult r = PlayerStrike(d.Fight, s.CurrentPlayer, target, kind, s.Rng);
  ShowPlayerStrikeText(s, r);
  BlankLines(line, 1);
  if (!r.Hit) {
    if (!Deliver(d, "M000")) {
      WinEmptyHanded(d);
      return;
    }
    Pause(line);
    return;
  }
  if (!Deliver(d, std::string("H") + AttackLetter(kind) + std::to_string(r.Damage))) {
    WinEmptyHanded(d);
    return;
  }
  d.Opponent.HitPoints = target.HitPoints;
  Pause(line);
  BlankLines(line, 1);
  if (d.Opponent.HitPoints < 1) {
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
  if (d.Opponent.HitPoints < 1) {
    d.Fight.OpponentDead = true;
  } else if (d.Fight.OpponentDizzy()) {
    BlankLines(line, 1);
    SayLines(line, 12,
             {std::string("YOUR OPPONENT IS DIZZY!  FINISH ") + (d.Her() ? "HER" : "HIM") + "!"});
    BlankLines(line, 1);
    d.Fight.OpponentHits.Clear();
    Pause(line);
  }
}

void MenuLine(door::Door& line, char key, std::string_view label) {
  SayRuns(line, {{14, "["}, {15, std::string(1, key)}, {14, "] "}, {11, label}});
  line.WriteLine();
}

void LabelValue(door::Door& line, std::string_view label, std::string_view value) {
  SayRuns(line, {{14, label}, {15, ": "}, {11, value}});
  line.WriteLine();
}

void Refusal(door::Door& line, std::string_view text) {
  SetColor(line, 12);
  line.Write(text);
  BlankLines(line, 2);
  Pause(line);
  BlankLines(line, 2);
}

void PlayerTurn(Duel& d) {
  Session& s = d.S;
  door::Door& line = s.Line;
  const PlayerRecord& me = s.CurrentPlayer;
  for (;;) {
    line.ClearScreen();
    SayLines(line, 10, {"Please select from the following offensive selections."});
    BlankLines(line, 1);
    SayLines(line, 15, {"Combat"});
    SayLines(line, 14, {"------"});
    BlankLines(line, 1);
    LabelValue(line, "Opponent ", d.Alias());
    BlankLines(line, 1);
    MenuLine(line, 'P', "Punch Opponent");
    MenuLine(line, 'K', "Kick Opponent");
    MenuLine(line, 'U', "Use Weapon");
    if (!d.Fight.PlayerSpecialSpent) MenuLine(line, 'S', SpecialMoveName(me.Race));
    MenuLine(line, 'R', "Run Away");
    BlankLines(line, 1);
    LabelValue(line, "Opponent HitPoints ", std::to_string(d.Opponent.HitPoints));
    LabelValue(line, "Your Hitpoints     ", std::to_string(me.HitPoints));
    BlankLines(line, 1);
    SetColor(line, 15);
    line.Write("Your Command : ");
    SetColor(line, 11);
    const char key = ReadKeyOf(line, "KPRSU");
    line.WriteLine(std::string(1, key));
    BlankLines(line, 1);
    if (key == 'S' && d.Fight.PlayerSpecialSpent) {
      Refusal(line, "You have already used your special move this match.");
      continue;
    }
    if (key == 'U' && me.Weapon.WeaponName.View() == "None") {
      Refusal(line, "You no not have a weapon yet.  Buy one from Weapons World.");
      continue;
    }
    if (key == 'R') {
      SetColor(line, 14);
      line.Write("Forfeit this battle? ");
      if (AskYesNo(line) == 'Y') ForfeitDuel(d);
      if (d.Over) return;
      continue;
    }
    const Strike kind = key == 'P'   ? Strike::Punch
                        : key == 'K' ? Strike::Kick
                        : key == 'U' ? Strike::Weapon
                                     : Strike::Special;
    DuelStrike(d, kind);
    d.MyTurn = d.Fight.OpponentDizzy();
    return;
  }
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
                     {15, Untrusted(line, d.Opponent.Weapon.WeaponName.View())},
                     {14, ", "},
                     {10, alias},
                     {14, " strikes for "},
                     {15, damage},
                     {14, " damage."}});
      break;
    case 'S':
      SayLines(line, 12, {UpperCase(SpecialMoveName(d.Opponent.Race)) + "!"});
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
        SayLines(line, 12, {"OH NO!  YOU ARE DIZZY!  YOUR OPPONENT GETS ANOTHER ATTACK!"});
        BlankLines(line, 1);
        d.Fight.PlayerHits.Clear();
        Pause(line);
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
  Session& s = d.S;
  door::Door& line = s.Line;
  const int own = s.CurrentPlayer.PageCode;
  line.ClearScreen();
  SayLines(line, 11,
           {"Waiting for the other player to attack.  Please wait, or hit \"S\" to forfeit."});
  BlankLines(line, 1);
  DirWatch& watch = d.Watch;
  Steady::time_point nextCheck = Steady::now() + kCheckOtherEvery;
  for (;;) {
    bool forfeit = false;
    while (line.KeyWaiting()) {
      const int k = line.ReadKey();
      forfeit = k == 'S' || k == 's';
    }
    if (forfeit) {
      ForfeitDuel(d);
      return;
    }
    if (std::optional<Bytes> bytes = TakeDuelMessage(s.Files, own)) {
      if (Receive(d, *bytes)) return;
      continue;
    }
    if (Steady::now() >= nextCheck) {
      nextCheck = Steady::now() + kCheckOtherEvery;
      if (!OpponentStillInDuel(d)) {
        if (d.Over) return;
        // Its last message may have come just before it left.
        if (std::optional<Bytes> bytes = TakeDuelMessage(s.Files, own)) {
          if (Receive(d, *bytes)) return;
        }
        WinEmptyHanded(d);
        return;
      }
    }
    line.Sleep(kLookEvery, watch.Fd());
    watch.Drain();
  }
}

void RunDuel(Session& s, const PlayerRecord& opponent) {
  door::Door& line = s.Line;
  Duel d{s, opponent, FightState{}};
  d.Fight.Mode.PlayerMode = true;
  SetStrikeLimits(d.Fight, s.CurrentPlayer);
  const bool present = OpponentStillInDuel(d);
  // A blow struck before this game came to the arena counts, even when its striker has left
  // since (a one-blow win): it is read before the other side is judged gone.
  const bool struck = !present && !d.Over && DuelMessageWaiting(s.Files, s.CurrentPlayer.PageCode);
  d.Over = !present && !struck;
  BlankLines(line, 2);
  d.MyTurn = !struck && s.CurrentPlayer.PageCode > d.Opponent.PageCode;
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

enum class Answer { Accepted, Declined, Problem, Cancelled };

// Pages from other nodes that came into the challenger's page file while it waited for the
// answer; they are no answer, and are not lost either.
using KeptPages = std::vector<Page>;

bool IsAnswer(const Page& page) { return page.Kind == kAcceptPage || page.Kind == kDeclinePage; }

// Until the target answers, the caller gives up with Q, or the target's game is gone.
Answer AwaitAnswer(Session& s, const PlayerRecord& target, KeptPages& kept) {
  door::Door& line = s.Line;
  const int own = s.CurrentPlayer.PageCode;
  DirWatch watch = s.Files.Watch();
  Steady::time_point nextCheck = Steady::now() + kCheckOtherEvery;
  for (;;) {
    if (std::optional<Page> page = TakePage(s.Files, own)) {
      if (page->Kind == kAcceptPage) return Answer::Accepted;
      if (page->Kind == kDeclinePage) return Answer::Declined;
      // The file is free again for the answer.
      kept.push_back(std::move(*page));
      continue;
    }
    while (line.KeyWaiting()) {
      const int k = line.ReadKey();
      if (k == 'Q' || k == 'q') return Answer::Cancelled;
    }
    if (Steady::now() >= nextCheck) {
      nextCheck = Steady::now() + kCheckOtherEvery;
      const std::optional<PlayerRecord> now = FindByAlias(s.Files, target.Alias.View(), false);
      if ((!now || !PlayerIsOnline(s.Files, *now)) && !PageWaiting(s.Files, own))
        return Answer::Problem;
    }
    line.Sleep(kLookEvery, watch.Fd());
    watch.Drain();
  }
}

// The target chosen, its record read when it was chosen; nothing when none was.
std::optional<PlayerRecord> FindChallengeTarget(Session& s, const std::string& answer) {
  door::Door& line = s.Line;
  for (const PlayerRecord& p : ScanPlayers(s.Files)) {
    if (UpperCase(p.Alias.View()).compare(0, answer.size(), answer) != 0) continue;
    if (p.Alias.View() == s.CurrentPlayer.Alias.View() || !PlayerIsOnline(s.Files, p)) continue;
    SayRuns(line, {{14, "Do you mean "}, {11, Untrusted(line, p.Alias.View())}, {14, "? "}});
    if (AskYesNo(line) != 'Y') continue;
    if (p.Busy) {
      RefusalLines(s, {"  Sorry, but that player is currently engaged in another online battle.",
                       "Please try them again in a few minutes."});
    } else if (PageWaiting(s.Files, p.PageCode)) {
      RefusalLines(s, {"That player is busy chatting at the moment.  Try again in a few minutes."});
    } else {
      return p;
    }
  }
  return std::nullopt;
}

// A challenger who hangs up while it waits takes its challenge back, so that the target does not
// look busy to other nodes until its next menu.
struct ChallengeOut {
  GameDir& Files;
  int Slot;
  std::string Challenger;
  bool Answered = false;
  ~ChallengeOut() {
    if (Answered) return;
    try {
      WithdrawChallenge(Files, Slot, Challenger);
    } catch (...) {
      // The game is ending anyway; the target's next menu reads the challenge as withdrawn.
    }
  }
};

// A cancelled challenge clears a late answer from the caller's page file; another node's page
// found there is kept.
void ClearLateAnswer(Session& s, KeptPages& kept) {
  std::optional<Page> page = TakePage(s.Files, s.CurrentPlayer.PageCode);
  if (page && !IsAnswer(*page)) kept.push_back(std::move(*page));
}

// The kept pages go back into the page file for the next menu. The file holds one: should more
// have come, or one arrived since, the one waiting is shown first.
void PutBackKept(Session& s, const KeptPages& kept) {
  const int own = s.CurrentPlayer.PageCode;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const bool last = i + 1 == kept.size();
    while (!SendPage(s.Files, own, kept[i])) {
      if (!s.ShowIncomingPage) return;
      s.ShowIncomingPage(s);
    }
    if (!last && s.ShowIncomingPage) s.ShowIncomingPage(s);
  }
}

void ChallengeEnd(Session& s, int colour, std::string_view text) {
  s.Line.ClearScreen();
  SayLinesAndPause(s.Line, colour, {text});
}

}  // namespace

void ChallengePlayer(Session& s) {
  door::Door& line = s.Line;
  SetBusy(s, true);
  line.ClearScreen();
  SetColor(line, 14);
  line.Write("Enter the name of the online player you wish to challenge: ");
  const std::string answer = UpperCase(line.ReadField(15, true));
  BlankLines(line, 2);
  const std::optional<PlayerRecord> target = FindChallengeTarget(s, answer);
  if (!target || !ValidSlot(s.CurrentPlayer.PageCode)) {
    RefusalLines(s, {"Sorry, unable to locate a match."});
    SetBusy(s, false);
    return;
  }
  SetBusy(s, true);
  const int own = s.CurrentPlayer.PageCode;
  if (!SendPage(s.Files, target->PageCode,
                Page{std::string(kChallengePage), s.CurrentPlayer.Alias.Str(), {}})) {
    // A page came in for the target meanwhile.
    RefusalLines(s, {"That player is busy chatting at the moment.  Try again in a few minutes."});
    SetBusy(s, false);
    return;
  }
  BlankLines(line, 1);
  SayLines(line, 14,
           {"  Your challenge has been sent.  Waiting for a reply.  Hit <Q> to cancel your",
            "challenge at any time.  A response may take a little while if the player",
            "you just callenged is already fighting some other opponent."});
  BlankLines(line, 1);
  DeleteDuelFile(s.Files, own);
  while (line.KeyWaiting()) (void)line.ReadKey();
  ChallengeOut out{s.Files, target->PageCode, s.CurrentPlayer.Alias.Str()};
  KeptPages kept;
  const Answer reply = AwaitAnswer(s, *target, kept);
  out.Answered = true;
  switch (reply) {
    case Answer::Cancelled:
      WithdrawChallenge(s.Files, target->PageCode, s.CurrentPlayer.Alias.Str());
      ClearLateAnswer(s, kept);
      SetBusy(s, false);
      ChallengeEnd(s, 12, "You wimp!  OK, your challenge has been canceled at your request.");
      break;
    case Answer::Problem:
      WithdrawChallenge(s.Files, target->PageCode, s.CurrentPlayer.Alias.Str());
      ClearLateAnswer(s, kept);
      SetBusy(s, false);
      ChallengeEnd(s, 12,
                   "There has been a problem.  This challenge is canceled.  Try again later.");
      break;
    case Answer::Declined:
      SetBusy(s, false);
      ChallengeEnd(s, 12,
                   "Well, it looks like that wimp chickened out.  Better find someone else.");
      break;
    case Answer::Accepted: {
      line.ClearScreen();
      SayRuns(line, {{15, "  " + Untrusted(line, target->Alias.View())},
                     {10, " has accepted your challenge.  Hit <ENTER> to proceed."}});
      line.WriteLine();
      BlankLines(line, 1);
      DeleteDuelFile(s.Files, target->PageCode);
      PlayerRecord opponent = *target;
      opponent.HitPoints = opponent.MaxHitPoints;
      Pause(line);
      RunDuel(s, opponent);
      break;
    }
  }
  PutBackKept(s, kept);
  SetBusy(s, false);
}

void AnswerChallenge(Session& s, std::string_view challenger) {
  door::Door& line = s.Line;
  SetBusy(s, true);
  const std::optional<PlayerRecord> found = FindByAlias(s.Files, challenger, true);
  if (!found) {
    line.ClearScreen();
    SayLinesAndPause(line, 12,
                     {"There has been an error in determining a page.  Please inform the sysop."});
    SetBusy(s, false);
    return;
  }
  line.ClearScreen();
  line.SetColors(15, 4);
  line.Write(" YOU HAVE BEEN CHALLENGED ");
  line.SetBack(0);
  BlankLines(line, 2);
  SayLines(line, 15,
           {"  You have been challenged to an inter-node street fight.  Below is the",
            "information on the challenger.  If you accept, your hitpoints will be ",
            "automatically restored before you enter combat."});
  BlankLines(line, 1);
  const std::string alias = Untrusted(line, found->Alias.View());
  SayRuns(line, {{14, "Name  : "}, {11, alias}});
  line.WriteLine();
  SayRuns(line, {{14, "Race  : "}, {11, RaceName(found->Race)}});
  line.WriteLine();
  SayRuns(line, {{14, "Level : "}, {11, std::to_string(found->Level)}});
  line.WriteLine();
  BlankLines(line, 1);
  SetColor(line, 14);
  line.Write("Do you accept this challenge? ");
  const char yes = AskYesNo(line);
  const std::optional<PlayerRecord> now = FindByAlias(s.Files, found->Alias.View(), false);
  if (!now) {
    line.ClearScreen();
    SayLines(line, 12, {"Combat Error Alpha 1.. Please Inform Sysop!"});
    BlankLines(line, 1);
    SetBusy(s, false);
    Pause(line);
    return;
  }
  if (!InTheDuel(s.Files, *now)) {
    BlankLines(line, 1);
    SayLinesAndPause(line, 12,
                     {"Woops, they changed their mind.  Total chicken.  Yet a wise chicken!"});
    SetBusy(s, false);
    return;
  }
  if (yes == 'Y') {
    DeleteDuelFile(s.Files, now->PageCode);
    (void)SendPage(s.Files, now->PageCode, Page{std::string(kAcceptPage), {}, {}});
    BlankLines(line, 1);
    SayLines(line, 14,
             {"Your acceptance has been sent.  Hit <ENTER> to beam to the combat arena."});
    BlankLines(line, 1);
    s.CurrentPlayer.HitPoints = s.CurrentPlayer.MaxHitPoints;
    Pause(line);
    RunDuel(s, *now);
    return;
  }
  (void)SendPage(s.Files, now->PageCode, Page{std::string(kDeclinePage), {}, {}});
  BlankLines(line, 2);
  SayLines(line, 14, {"You chicken!  Your reply has been sent.  They are probably laughing."});
  BlankLines(line, 1);
  SetBusy(s, false);
  Pause(line);
}

}  // namespace skarn
