// A menu: a small table of keys and handlers, and the one loop that draws it, reads one key of
// the table's set, shows the key again and runs its handler, until a handler closes it. The
// game's menus add their pages and pictures on top of it; the editor's run on it as it is.
//
// Handlers work on the menu's place: whatever the menu changes, and the line it talks on.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/hidden_sequence.h"
#include "door/door.h"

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

// How the key read is shown again before its handler runs.
struct MenuEcho {
  bool Key = true;
  bool EndsLine = true;
  int BlankLines = 0;
  int Colour = -1;  // set right before the key; none: the colour the prompt left
};

// A table with what its loop does around the handlers.
template <class Place>
struct MenuTable {
  std::span<const BasicMenuCommand<Place>> Commands;
  HiddenCommand<Place> Hidden = {};
  MenuEcho Echo = {};
  // One pass whatever the handler says: a menu that its caller runs in its own loop.
  bool Once = false;
};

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

// The key upper-cased as menus read it.
int UpperKey(int key);
bool IsOneOf(int key, std::string_view keys);
void Echo(door::Door& line, char key, const MenuEcho& echo);

// The keys the menu reads in the place's present state.
template <class Place>
std::string KeysShown(const Place& place, std::span<const BasicMenuCommand<Place>> commands) {
  std::string keys;
  for (const BasicMenuCommand<Place>& c : commands)
    if (!c.Shown || c.Shown(place)) keys.push_back(c.Key);
  return keys;
}

// Reads keys until one of `keys`; every other key goes to the hidden sequence. Nothing when
// `wait` gave nothing.
template <class Place, class Wait>
std::optional<char> ReadKey(Place& place, const MenuTable<Place>& menu, std::string_view keys,
                            HiddenSequence& hidden, Wait& wait) {
  for (;;) {
    const std::optional<int> got = wait();
    if (!got) return std::nullopt;
    const int key = UpperKey(*got);
    if (IsOneOf(key, keys)) return static_cast<char>(key);
    if (hidden.Feed(key) && menu.Hidden.Run) menu.Hidden.Run(place);
  }
}

template <class Place>
MenuResult Dispatch(Place& place, std::span<const BasicMenuCommand<Place>> commands, char key) {
  for (const BasicMenuCommand<Place>& c : commands)
    if (c.Key == key) return c(place);
  return MenuResult::Stay;
}

}  // namespace menu_detail

// Runs the table until a handler closes it (once only for a run-once menu): `draw()` before each
// key, `wait()` for the next key, which may give nothing to have the menu drawn again at once.
// The hidden sequence's progress lasts as long as the menu, across its redraws.
template <class Place, class Draw, class Wait>
void RunMenuTable(door::Door& line, Place& place, const MenuTable<Place>& menu, Draw draw,
                  Wait wait) {
  HiddenSequence hidden(menu.Hidden.Letters);
  for (;;) {
    draw();
    const std::string keys = menu_detail::KeysShown(place, menu.Commands);
    const std::optional<char> read = menu_detail::ReadKey(place, menu, keys, hidden, wait);
    if (!read) continue;
    const char key = *read;
    if (menu.Echo.Key) menu_detail::Echo(line, key, menu.Echo);
    const MenuResult result = menu_detail::Dispatch(place, menu.Commands, key);
    if (result == MenuResult::Close || menu.Once) return;
  }
}

// The same on the line's own keys.
template <class Place, class Draw>
void RunMenuTable(door::Door& line, Place& place, const MenuTable<Place>& menu, Draw draw) {
  RunMenuTable(line, place, menu, draw, [&line]() -> std::optional<int> { return line.ReadKey(); });
}

}  // namespace skarn
