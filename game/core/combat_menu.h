// The combat menu as the street fight and the duel both draw it, and the refusal either gives
// for an attack that cannot be made.
#pragma once

#include <span>
#include <string_view>

#include "door/door.h"
#include "game/core/menu.h"
#include "game/core/session.h"

namespace skarn {

// "label: value" in colours 14, 15 and 11, with the line end.
void SayLabelValue(door::Door& line, std::string_view label, std::string_view value);
// The text in colour 12 without a line end, two line ends, "[PAUSE]" and two more: the round
// ends with nothing struck.
void SayCombatRefusal(door::Door& line, std::string_view text);

namespace combat_menu_detail {

// "Combat", its rule and the opponent's name, each with the blank line after it.
void ShowHeading(door::Door& line, std::string_view opponent);
void ShowLine(door::Door& line, char key, std::string_view label);
// Both hitpoints and the prompt, in colour 11 for the echo.
void ShowFooter(Session& s, int opponentHitPoints);

}  // namespace combat_menu_detail

// The heading, a line for each command of the table whose line shows now, both sides' hitpoints
// and the prompt.
template <class Place>
void ShowCombatMenu(Session& s, const Place& place,
                    std::span<const BasicMenuCommand<Place>> commands, std::string_view opponent,
                    int opponentHitPoints) {
  combat_menu_detail::ShowHeading(s.Line, opponent);
  ForEachShownLine(place, commands, [&](char key, std::string_view label) {
    combat_menu_detail::ShowLine(s.Line, key, label);
  });
  combat_menu_detail::ShowFooter(s, opponentHitPoints);
}

}  // namespace skarn
