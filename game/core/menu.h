// A location's menu: a small table of keys and handlers, and the loop every location runs —
// check for a page, draw, read one key of the table's set, run it — until Q.
#pragma once

#include <span>
#include <string_view>

#include "game/core/session.h"

namespace skarn {

struct MenuCommand {
  char Key;
  void (*Run)(Session&);
};

struct Menu {
  char Section;                         // the RESOURCE.ANS picture
  void (*Figures)(Session&) = nullptr;  // values drawn under the picture, if any
  std::string_view Prompt = "Your Command : ";
  int EchoColour = 11;
  bool EchoEndsLine = true;
  int BlankLinesAfterEcho = 0;
  std::span<const MenuCommand> Commands;
};

// Every menu calls this before it draws: shows a page that has arrived for this node.
void CheckIncomingPage(Session& s);

// Keys are ? (draw again), Q (leave) and the table's own.
void RunMenu(Session& s, const Menu& menu);

}  // namespace skarn
