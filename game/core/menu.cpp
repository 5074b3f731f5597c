#include "game/core/menu.h"

#include <string>

#include "common/console.h"
#include "common/pages.h"
#include "common/slots.h"

namespace skarn {

void CheckIncomingPage(Session& s) {
  if (s.ShowIncomingPage) s.ShowIncomingPage(s);
}

MenuResult Leave(Session&) { return MenuResult::Close; }

void NotOpenYet(Session& s, std::string_view what) { SayLinesAndPause(s.Line, 12, {what}); }

void ShowTimeLeft(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  ShowCurrentTime(line, s.Clk);
  SayRuns(line, {{11, "Time left in this door: "},
                 {15, std::to_string(line.MinutesLeft()) + " minutes"}});
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
}

namespace menu_detail {

void ShowPicture(Session& s, char section) {
  s.Line.ClearScreen();
  ShowScreen(s.Line, s.Files, section);
}

void ShowPrompt(Session& s, std::string_view prompt, int echoColour) {
  // The echo of the key stays in the second colour.
  WriteAlternating(s.Line, 15, echoColour, {prompt});
}

std::optional<int> WaitForKey(Session& s, bool pages) {
  const int slot = s.CurrentPlayer.PageCode;
  if (!pages || !s.ShowIncomingPage || !s.HoldsPageSlot || slot < 1 || slot > PageSlotCount)
    return s.Line.ReadKey();
  if (!s.PageWatch) {
    s.PageWatch.emplace(s.Files.Watch());
    // A page that came after the menu looked and before the watch began.
    if (PageWaiting(s.Files, slot)) return std::nullopt;
  }
  if (s.PageWatch->Fd() < 0) return s.Line.ReadKey();
  const std::string pageFile = SlotPageFile(slot);
  for (;;) {
    if (std::optional<int> key = s.Line.ReadKeyUnlessWoken(s.PageWatch->Fd())) return key;
    // Only a page of this node's that is still there: one shown elsewhere meanwhile is gone.
    if (s.PageWatch->DrainArrived(pageFile) && PageWaiting(s.Files, slot)) return std::nullopt;
  }
}

}  // namespace menu_detail
}  // namespace skarn
