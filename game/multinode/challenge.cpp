// The challenge and its answer, as pages between the two games; an accepted one becomes the duel.
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/pages.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/combat.h"
#include "game/multinode/duel.h"
#include "game/multinode/duel_link.h"

namespace skarn {
namespace {

void RefusalLines(Session& s, std::initializer_list<std::string_view> lines) {
  SetColor(s.Line, 12);
  BlankLines(s.Line, 1);
  SayLines(s.Line, 12, lines);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

// Pages from other nodes that came into the challenger's page file while it waited for the
// answer; they are no answer, and are not lost either.
using KeptPages = std::vector<Page>;

bool IsAnswer(const Page& page) { return page.Kind == kAcceptPage || page.Kind == kDeclinePage; }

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
  const Answer reply = DuelLink(s, *target).AwaitAnswer(kept);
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
  SayOnBackground(line, 15, 4, " YOU HAVE BEEN CHALLENGED ");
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
