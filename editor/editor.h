// skarnedit: the sysop's editor for the game directory, on the same door kit as the game. It
// shares nothing with running game nodes but the files, so every write goes through the same
// locks and atomic replaces the game uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "door/door.h"

namespace skarn::editor {

// What every screen of the editor works on.
struct Editor {
  door::Door& Line;
  GameDir& Files;
  const Clock& Clk;
};

// Creates a missing sysop.cfg, reports a damaged one, then runs the main menu until Q.
void EditorMain(Editor& e);
// The main menu with its marker; returns when the sysop quits.
void MainMenu(Editor& e);
void UserEditor(Editor& e);
void PreferenceEditor(Editor& e);
void TriviaEditor(Editor& e);

// The program from its arguments to its exit code.
int RunEditor(int argc, char** argv);

// Shared screen pieces.
// "[" key "] " label " : " in colours 14 15 14 15; without the colon when `colon` is false.
void Label(door::Door& line, std::string_view key, std::string_view label, bool colon = true);
// One empty line, the message in colour 12, one empty line, "[PAUSE]". A long message is wrapped
// between words; the empty lines are left out where they would push the pause below row 24.
void ErrorMessage(door::Door& line, std::string_view message);
// The same without the first empty line (a message right below the answer it is about).
void Notice(door::Door& line, std::string_view message);
// The text in lines of at most `width` characters, broken between words (a word longer than a
// line is cut) and at each '\n'.
std::vector<std::string> WrapWords(std::string_view text, std::size_t width = 79);
// A whole number as the sysop types it: leading blanks and a sign allowed; nothing for an
// empty answer or anything else.
std::optional<long long> ReadNumber(std::string_view text);
// An input field of `width` on blue, read to Enter; the line is ended after it.
std::string Field(door::Door& line, std::size_t width);
// A file that stayed locked or could not be used: said on screen, then back to the menu.
void FileTrouble(door::Door& line, const std::string& what);

}  // namespace skarn::editor
