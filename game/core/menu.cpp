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

void NotOpenYet(Session& s, std::string_view what) {
  SayLines(s.Line, 12, {what});
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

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
  SetColor(s.Line, 15);
  s.Line.Write(prompt);
  SetColor(s.Line, echoColour);
}

void Echo(Session& s, char key, bool endsLine, int blankLines) {
  s.Line.Write(std::string(1, key));
  if (endsLine) s.Line.WriteLine();
  BlankLines(s.Line, blankLines);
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

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

bool IsOneOf(int key, std::string_view keys) {
  return key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace menu_detail
}  // namespace skarn
