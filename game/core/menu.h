// A menu: a small table of keys and handlers, and the one loop every menu of the game runs —
// check for a page, draw, read one key of the table's set, run it — until a handler closes it.
//
// Handlers work on the menu's place: the session for a location, or a fight with its state.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/core/hidden_sequence.h"
#include "game/core/session.h"

namespace skarn {

// What a handler tells its menu.
enum class MenuResult { Stay, Close };

// A command's line on a menu that draws its lines from its table (the fights): the label, or
// one that depends on the place, and when the line shows. A command without a label has no
// line; its key is answered whether its line shows or not.
template <class Place>
struct MenuLabel {
  std::string_view Text = {};
  std::string_view (*TextOf)(const Place&) = nullptr;  // instead of Text
  bool (*Shown)(const Place&) = nullptr;               // none: always
};

// One key of a menu. A handler that returns nothing keeps the menu open; a key without one only
// draws the menu again. A key whose line the menu shows only in some states names them in
// `Shown`: the menu reads it only while that holds.
template <class Place>
struct BasicMenuCommand {
  constexpr BasicMenuCommand(char key) : Key(key) {}
  constexpr BasicMenuCommand(char key, void (*run)(Place&)) : Key(key), Run(run) {}
  constexpr BasicMenuCommand(char key, MenuResult (*decide)(Place&)) : Key(key), Decide(decide) {}
  constexpr BasicMenuCommand(char key, void (*run)(Place&), bool (*shown)(const Place&))
      : Key(key), Run(run), Shown(shown) {}
  constexpr BasicMenuCommand(char key, MenuResult (*decide)(Place&), bool (*shown)(const Place&))
      : Key(key), Decide(decide), Shown(shown) {}
  constexpr BasicMenuCommand(char key, void (*run)(Place&), MenuLabel<Place> label)
      : Key(key), Run(run), Label(label) {}
  constexpr BasicMenuCommand(char key, MenuResult (*decide)(Place&), MenuLabel<Place> label)
      : Key(key), Decide(decide), Label(label) {}

  MenuResult operator()(Place& place) const {
    if (Decide) return Decide(place);
    if (Run) Run(place);
    return MenuResult::Stay;
  }

  char Key;
  void (*Run)(Place&) = nullptr;
  MenuResult (*Decide)(Place&) = nullptr;
  // The key is read only while this holds (none: always); a label's own `Shown` only hides
  // its line, and the key is still answered (the duel refuses a spent move in words).
  bool (*Shown)(const Place&) = nullptr;
  MenuLabel<Place> Label = {};
};

// Letters outside the menu's keys that, typed in order, run a handler nobody is shown.
template <class Place>
struct HiddenCommand {
  std::span<const char> Letters = {};  // none: no hidden sequence
  void (*Run)(Place&) = nullptr;
};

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

// Whether a table answers exactly `keys`, each once: a menu whose key set is also used elsewhere
// (the hidden letters must avoid it) checks its table with this at compile time.
template <class Place, std::size_t N>
constexpr bool AnswersExactly(const BasicMenuCommand<Place> (&commands)[N], std::string_view keys) {
  if (N != keys.size()) return false;
  for (char key : keys) {
    std::size_t found = 0;
    for (const BasicMenuCommand<Place>& c : commands) found += c.Key == key ? 1 : 0;
    if (found != 1) return false;
  }
  return true;
}

// Each command whose line shows now, in the table's order, as `write(key, label)`.
template <class Place, class Write>
void ForEachShownLine(const Place& place, std::span<const BasicMenuCommand<Place>> commands,
                      Write write) {
  for (const BasicMenuCommand<Place>& c : commands) {
    const MenuLabel<Place>& label = c.Label;
    if (label.Text.empty() && !label.TextOf) continue;
    if (label.Shown && !label.Shown(place)) continue;
    write(c.Key, label.TextOf ? label.TextOf(place) : label.Text);
  }
}

namespace menu_detail {

void ShowPicture(Session& s, char section);
void ShowPrompt(Session& s, std::string_view prompt, int echoColour);
void Echo(Session& s, char key, bool endsLine, int blankLines);
// A key; or, at a menu that looks for pages before each draw, nothing as soon as a page has
// arrived for this node, so that it shows at once instead of at the next key.
std::optional<int> WaitForKey(Session& s, bool pages);
// The key upper-cased as menus read it.
int UpperKey(int key);
bool IsOneOf(int key, std::string_view keys);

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

// Reads keys until one of the table's; every other key goes to the hidden sequence. Nothing when
// a page came first.
template <class Place>
std::optional<char> ReadKey(Session& s, Place& place, const BasicMenu<Place>& menu,
                            std::string_view keys, HiddenSequence& hidden) {
  for (;;) {
    const std::optional<int> got = WaitForKey(s, menu.Pages == PageCheck::BeforeEachDraw);
    if (!got) return std::nullopt;
    const int key = UpperKey(*got);
    if (IsOneOf(key, keys)) return static_cast<char>(key);
    if (hidden.Feed(key) && menu.Hidden.Run) menu.Hidden.Run(place);
  }
}

template <class Place>
MenuResult Dispatch(Place& place, const BasicMenu<Place>& menu, char key) {
  for (const BasicMenuCommand<Place>& c : menu.Commands)
    if (c.Key == key) return c(place);
  return MenuResult::Stay;
}

// The keys the menu reads in the place's present state.
template <class Place>
std::string KeysShown(const Place& place, const BasicMenu<Place>& menu) {
  std::string keys;
  for (const BasicMenuCommand<Place>& c : menu.Commands)
    if (!c.Shown || c.Shown(place)) keys.push_back(c.Key);
  return keys;
}

}  // namespace menu_detail

// Runs the menu until a handler closes it (once only for a run-once menu). The hidden
// sequence's progress lasts as long as the menu, across its redraws.
template <class Place>
void RunMenu(Session& s, Place& place, const BasicMenu<Place>& menu) {
  HiddenSequence hidden(menu.Hidden.Letters);
  if (menu.Pages == PageCheck::OnEntry) CheckIncomingPage(s);
  for (;;) {
    if (menu.Pages == PageCheck::BeforeEachDraw) CheckIncomingPage(s);
    menu_detail::Draw(s, place, menu);
    const std::string keys = menu_detail::KeysShown(place, menu);
    const std::optional<char> read = menu_detail::ReadKey(s, place, menu, keys, hidden);
    if (!read) continue;  // a page: shown at the top, then the menu again
    const char key = *read;
    if (menu.EchoKey) menu_detail::Echo(s, key, menu.EchoEndsLine, menu.BlankLinesAfterEcho);
    const MenuResult result = menu_detail::Dispatch(place, menu, key);
    if (result == MenuResult::Close || menu.Once) return;
  }
}

inline void RunMenu(Session& s, const Menu& menu) { RunMenu(s, s, menu); }

}  // namespace skarn
