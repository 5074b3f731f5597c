#include "game/multinode/paging.h"

#include "common/console.h"
#include "common/pages.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/multinode/duel.h"

namespace skarn {
namespace {

// The paging screens' pause runs on in the colour of their text.
void ShowPaused(Session& s, int colour, std::string_view text) {
  SayLines(s.Line, colour, {text});
  BlankLines(s.Line, 1);
  PauseInCurrentColour(s.Line);
}

}  // namespace

void AssignPageSlot(Session& s) {
  s.CurrentPlayer.Online = 1;
  SlotTaken taken = TakeSlot(s.Files, s.Line.GetCaller().Node);
  // Held from the moment it is marked, so a caller who hangs up at the message below gives it back.
  s.CurrentPlayer.PageCode = static_cast<std::uint8_t>(taken.Slot);
  // The session owns the hold from here until ReleasePageSlot resets it.
  s.SlotHold = std::move(taken.Hold);
  s.HoldsPageSlot = true;
  if (taken.Slot == 0) {
    // Every slot belongs to a running game: this one plays without paging.
    s.Line.ClearScreen();
    ShowPaused(s, 12,
               "ERROR ASSIGNING PAGE CODE.  PLEASE INFORM SYSOP!  PAGING MAY NOT WORK WELL.");
    return;
  }
  // A page left over from an earlier game on this slot is not for this caller.
  DeletePage(s.Files, taken.Slot);
}

void ReleasePageSlot(Session& s) {
  // The record is marked offline first, so the exit routine's save says so even when the slot
  // table stays locked below.
  const int slot = s.CurrentPlayer.PageCode;
  s.CurrentPlayer.Online = 0;
  s.CurrentPlayer.Busy = 0;
  s.CurrentPlayer.PageCode = 0;
  s.HoldsPageSlot = false;
  if (slot >= 1 && slot <= PageSlotCount) {
    s.Files.DeleteFile(SlotDuelFile(slot));
    DeletePage(s.Files, slot);
    FreeSlot(s.Files, slot);
  }
  // The hold itself stays until the record is saved: while it lasts, the sysop's editor leaves
  // the record alone, so a change of his cannot land just before this node's last save.
}

void ShowIncomingPage(Session& s) {
  const int slot = s.CurrentPlayer.PageCode;
  if (slot < 1 || slot > PageSlotCount) return;
  if (!PageWaiting(s.Files, slot)) return;
  const std::optional<Page> page = TakePage(s.Files, slot);
  if (!page) return;
  door::Door& line = s.Line;
  if (page->Kind == kChallengePage) {
    AnswerChallenge(s, page->From);
    return;
  }
  if (page->Kind == kBrokenPage) {
    line.ClearScreen();
    ShowPaused(s, 12, "There has been a page reading error # 32.  Please inform your Sysop.");
    return;
  }
  line.ClearScreen();
  SayOnBackground(line, 15, 1, "INCOMING PAGE!");
  BlankLines(line, 2);
  SayLines(line, 10,
           {"   You hear a quiet electronic noise, almost like static, and are instantly ",
            "  aware that you are being paged.  You flip open your personal inter-node   ",
            "  communications unit and listen to the message.                            "});
  BlankLines(line, 1);
  SayLines(line, 14, {Untrusted(line, page->From) + " has sent you the following message:"});
  BlankLines(line, 1);
  SetColor(line, 11);
  for (const std::string& m : page->Message) line.WriteLine(Untrusted(line, m));
  BlankLines(line, 1);
  SayRuns(line, {{15, "Hit \"D\" when you are done reading this page."}});
  ReadKeyOf(line, "D");
  BlankLines(line, 1);
}

void PageUser(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  SayRuns(line, {{14, "Page Which User? "}, {15, ": "}});
  const std::string answer = UpperCase(line.ReadField(15, true));
  std::optional<PlayerRecord> target;
  for (const PlayerRecord& p : ScanPlayers(s.Files)) {
    const std::string alias = UpperCase(p.Alias.View());
    // Matches on the beginning of the alias: "AN" finds ANNIE. An empty answer matches every
    // online player, so Enter alone offers them one by one until a Y.
    if (alias.compare(0, answer.size(), answer) != 0 || !PlayerIsOnline(s.Files, p)) continue;
    BlankLines(line, 1);
    SayRuns(line, {{14, "Do you mean "}, {11, Untrusted(line, p.Alias.View())}, {14, "? "}});
    if (AskYesNo(line) == 'Y') {
      target = p;
      break;
    }
  }
  if (!target) {
    SetColor(line, 12);
    BlankLines(line, 1);
    ShowPaused(s, 12, "Sorry, unable to locate a match from available online players.");
    return;
  }
  // Asked before the typing so that nobody writes three lines in vain. SendPage can still refuse
  // afterwards, because another page may have arrived in the meantime.
  if (PageWaiting(s.Files, target->PageCode) || target->Busy) {
    BlankLines(line, 1);
    ShowPaused(s, 12, "That user is busy at the moment.  Please try again in a few minutes.");
    return;
  }
  BlankLines(line, 1);
  SayLines(line, 14, {"Enter up to three lines of text below to send to other node."});
  BlankLines(line, 1);
  Page page{UpperCase(target->Alias.View()), UpperCase(s.CurrentPlayer.Alias.View()), {}};
  for (std::string& m : page.Message) m = line.ReadField(77, true);
  // The alias sent with the page is used again below to find the same player, this time by the
  // whole name.
  const std::string& targetAlias = page.Kind;
  if (!SendPage(s.Files, target->PageCode, page)) {
    BlankLines(line, 1);
    ShowPaused(s, 12, "That user is busy at the moment.  Please try again in a few minutes.");
    return;
  }
  BlankLines(line, 1);
  std::optional<PlayerRecord> now;
  // The users are read again because the target may have left while the lines were being typed.
  for (const PlayerRecord& p : ScanPlayers(s.Files)) {
    if (UpperCase(p.Alias.View()) == targetAlias) {
      now = p;
      break;
    }
  }
  if (!now) {
    SetColor(line, 12);
    line.ClearScreen();
    ShowPaused(s, 12, "THERE HAS BEEN A PAGING ERROR!!  PLEASE INFORM THE SYSOP!!");
    return;
  }
  if (!PlayerIsOnline(s.Files, *now)) {
    // Taken back from the slot it was sent to, which is in the older record; the fresh one may
    // already have its PageCode cleared.
    DeletePage(s.Files, target->PageCode);
    ShowPaused(s, 14, "Wooops.  Looks like they exited ZYR before the page was received.");
  } else {
    ShowPaused(s, 14, "Your page has been sent.");
  }
}

void ListOnlinePlayers(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  line.MoveCursor(27, line.Row());
  SayOnBackground(line, 15, 1, "Fighters Currently Online");
  BlankLines(line, 3);
  SayLines(line, 14, {" Name                 Race         Level"});
  SetColor(line, 9);
  std::string rule;
  for (int i = 0; i < 79; ++i) rule.push_back(i % 2 == 0 ? '-' : '=');
  line.WriteLine(rule);
  int count = 0;
  for (const PlayerRecord& p : ScanPlayers(s.Files)) {
    if (!PlayerIsOnline(s.Files, p)) continue;
    ++count;
    SayRuns(line, {{15, (count < 10 ? " " : "") + std::to_string(count) + ". "},
                   {11, Untrusted(line, p.Alias.View())}});
    const int row = line.Row();
    line.MoveCursor(23, row);
    line.Write(RaceName(p.Race));
    line.MoveCursor(36, row);
    line.WriteLine(std::to_string(p.Level));
    if (count == 17) {
      BlankLines(line, 1);
      PauseInCurrentColour(line);
      BlankLines(line, 1);
      count = 0;
    }
  }
  if (count > 0) {
    BlankLines(line, 1);
    PauseInCurrentColour(line);
  }
}

}  // namespace skarn
