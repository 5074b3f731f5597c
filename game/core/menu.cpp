#include "game/core/menu.h"

#include <string>

#include "common/console.h"

namespace skarn {

void CheckIncomingPage(Session& s) {
  if (s.ShowIncomingPage) s.ShowIncomingPage(s);
}

void RunMenu(Session& s, const Menu& menu) {
  door::Door& line = s.Line;
  std::string keys = "?Q";
  for (const MenuCommand& c : menu.Commands) keys.push_back(c.Key);
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    ShowScreen(line, s.Files, menu.Section);
    if (menu.Figures) menu.Figures(s);
    SetColor(line, 15);
    line.Write(menu.Prompt);
    SetColor(line, menu.EchoColour);
    const char key = ReadKeyOf(line, keys);
    line.Write(std::string(1, key));
    if (menu.EchoEndsLine) line.WriteLine();
    BlankLines(line, menu.BlankLinesAfterEcho);
    if (key == 'Q') return;
    for (const MenuCommand& c : menu.Commands)
      if (c.Key == key) c.Run(s);
  }
}

}  // namespace skarn
