// The game's side of the menu runner: before each draw a look for a page that has arrived for
// this node, the usual look from RESOURCE.ANS, and a prompt that wakes for a page.
//
// Handlers work on the menu's place: the session for a location, or a fight with its state.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/menu.h"
#include "game/core/session.h"

namespace skarn {

// When the menu looks for a page that has arrived for this node.
enum class PageCheck { BeforeEachDraw, OnEntry, Never };

template <class Place>
struct BasicMenu {
  // The usual look: cleared screen, a RESOURCE.ANS picture, figures, the prompt in colour 15.
  char Section = 0;
  void (*Figures)(Place&) = nullptr;  // values drawn over the picture, if any
  std::string_view Prompt = "Your Command : ";
  int EchoColour = 11;
  // Instead of the usual look: a menu that draws itself, up to the colour of the echo.
  void (*Draw)(Place&) = nullptr;
  // How the key read is shown again before its handler runs.
  bool EchoKey = true;
  bool EchoEndsLine = true;
  int BlankLinesAfterEcho = 0;
  PageCheck Pages = PageCheck::BeforeEachDraw;
  // One pass whatever the handler says: the main menu, which the program runs in its own loop.
  bool Once = false;
  std::span<const BasicMenuCommand<Place>> Commands;
  HiddenCommand<Place> Hidden = {};
};

using MenuCommand = BasicMenuCommand<Session>;
using Menu = BasicMenu<Session>;

// Shows a page that has arrived for this node; menus look before they draw, as each one says.
void CheckIncomingPage(Session& s);

// The handler of a key that leaves its menu.
MenuResult Leave(Session& s);

// A part of the game that is not open yet says so in one line, so its key does not look broken.
void NotOpenYet(Session& s, std::string_view what);

// The time of day and the minutes left in this door (main-menu C, the ship's computer E).
void ShowTimeLeft(Session& s);

namespace menu_detail {

void ShowPicture(Session& s, char section);
void ShowPrompt(Session& s, std::string_view prompt, int echoColour);
// A key; or, at a menu that looks for pages before each draw, nothing as soon as a page has
// arrived for this node, so that it shows at once instead of at the next key.
std::optional<int> WaitForKey(Session& s, bool pages);

template <class Place>
void Draw(Session& s, Place& place, const BasicMenu<Place>& menu) {
  if (menu.Draw) {
    menu.Draw(place);
    return;
  }
  ShowPicture(s, menu.Section);
  if (menu.Figures) menu.Figures(place);
  ShowPrompt(s, menu.Prompt, menu.EchoColour);
}

}  // namespace menu_detail

// Runs the menu until a handler closes it (once only for a run-once menu). The hidden
// sequence's progress lasts as long as the menu, across its redraws.
template <class Place>
void RunMenu(Session& s, Place& place, const BasicMenu<Place>& menu) {
  if (menu.Pages == PageCheck::OnEntry) CheckIncomingPage(s);
  const bool pages = menu.Pages == PageCheck::BeforeEachDraw;
  const MenuTable<Place> table{menu.Commands,
                               menu.Hidden,
                               {menu.EchoKey, menu.EchoEndsLine, menu.BlankLinesAfterEcho},
                               menu.Once};
  RunMenuTable(
      s.Line, place, table,
      [&] {
        if (pages) CheckIncomingPage(s);
        menu_detail::Draw(s, place, menu);
      },
      [&] { return menu_detail::WaitForKey(s, pages); });
}

inline void RunMenu(Session& s, const Menu& menu) { RunMenu(s, s, menu); }

}  // namespace skarn
