/*
 * Does the terminal work behind the menu loop: drawing the picture and prompt, folding a key to
 * upper case, testing it against the table's keys and echoing it.
 */
#include "game/core/menu.h"

#include <string>

#include "common/console.h"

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

// Leaves the echo colour set on the line, so Echo can write the key without choosing a colour
// itself.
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

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The range test comes before the narrowing cast: without it a key code of 321 would become 65 and
// pass as 'A'.
bool IsOneOf(int key, std::string_view keys) {
  return key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}

}  // namespace menu_detail
}  // namespace skarn
