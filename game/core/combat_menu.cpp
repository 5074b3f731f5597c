#include "game/core/combat_menu.h"

#include <string>

#include "common/console.h"

namespace skarn {

void SayLabelValue(door::Door& line, std::string_view label, std::string_view value) {
  SayRuns(line, {{14, label}, {15, ": "}, {11, value}});
  line.WriteLine();
}

void SayCombatRefusal(door::Door& line, std::string_view text) {
  SetColor(line, 12);
  line.Write(text);
  BlankLines(line, 2);
  Pause(line);
  BlankLines(line, 2);
}

namespace combat_menu_detail {

void ShowHeading(door::Door& line, std::string_view opponent) {
  SayLines(line, 15, {"Combat"});
  SayLines(line, 14, {"------"});
  BlankLines(line, 1);
  // Another player's alias, or a catalogue's name: stored text.
  SayLabelValue(line, "Opponent ", Untrusted(line, opponent));
  BlankLines(line, 1);
}

void ShowLine(door::Door& line, char key, std::string_view label) {
  SayKeyLabel(line, std::string_view(&key, 1), label, {14, 15, 11});
  line.WriteLine();
}

void ShowFooter(Session& s, int opponentHitPoints) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  SayLabelValue(line, "Opponent HitPoints ", std::to_string(opponentHitPoints));
  SayLabelValue(line, "Your Hitpoints     ", std::to_string(s.CurrentPlayer.HitPoints));
  BlankLines(line, 1);
  SetColor(line, 15);
  line.Write("Your Command : ");
  SetColor(line, 11);
}

}  // namespace combat_menu_detail
}  // namespace skarn
