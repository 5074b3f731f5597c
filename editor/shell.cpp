#include <cctype>
#include <charconv>

#include "common/console.h"
#include "common/settings.h"
#include "door/keys.h"
#include "editor/editor.h"

namespace skarn::editor {
namespace {

constexpr int kMarkerColumn = 26;
constexpr int kFirstRow = 9;
constexpr int kLastRow = 12;

void DrawMarker(door::Door& line, int row, char mark) {
  line.MoveCursor(kMarkerColumn, row);
  line.SetColors(15, 1);
  line.Write(std::string(1, mark));
  SetColor(line, 15);
  line.MoveCursor(1, 20);
}

// The sysop expects the arrow keys too; the kit decodes them above the byte range.
char MenuKey(door::Door& line) {
  for (;;) {
    int k = line.ReadKey();
    if (k == door::KeyDown) return '2';
    if (k == door::KeyUp) return '8';
    if (k == door::KeyEnter) return '\r';
    if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
    if (k > 0 && k < 256 &&
        std::string_view("28CQTU").find(static_cast<char>(k)) != std::string_view::npos)
      return static_cast<char>(k);
  }
}

}  // namespace

void Label(door::Door& line, std::string_view key, std::string_view label, bool colon) {
  SetColor(line, 14);
  line.Write("[");
  SetColor(line, 15);
  line.Write(key);
  SetColor(line, 14);
  line.Write("] ");
  line.Write(label);
  if (colon) {
    SetColor(line, 15);
    line.Write(" : ");
  }
}

void ErrorMessage(door::Door& line, std::string_view message) {
  line.WriteLine();
  SetColor(line, 12);
  line.WriteLine(message);
  line.WriteLine();
  Pause(line);
}

std::optional<long long> ReadNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Field(door::Door& line, std::size_t width) { return line.ReadField(width, true); }

void FileTrouble(door::Door& line, const std::string& what) {
  line.WriteLine();
  SetColor(line, 12);
  line.WriteLine(what);
  line.WriteLine("Nothing was changed.  Back to the main menu.");
  line.WriteLine();
  Pause(line);
}

void EditorMain(Editor& e) {
  e.Line.SetProgramName("Skarnoth Editor");
  // Creates a missing sysop.cfg with the defaults; a damaged one is left as it is.
  const SettingsLoad settings = LoadSettings(e.Files);
  if (!settings.Message.empty()) {
    e.Line.ClearScreen();
    SetColor(e.Line, 12);
    e.Line.WriteLine(settings.Message);
    e.Line.WriteLine();
    Pause(e.Line);
  }
  SetColor(e.Line, 15);
  MainMenu(e);
}

void MainMenu(Editor& e) {
  door::Door& line = e.Line;
  bool draw = true;
  int row = kFirstRow;
  for (;;) {
    if (draw) {
      line.ClearScreen();
      ShowScreen(line, e.Files, 'y');
      row = kFirstRow;
      DrawMarker(line, row, '>');
    }
    draw = true;
    char key = MenuKey(line);
    if (key == '\r') key = "CUTQ"[row - kFirstRow];
    switch (key) {
      case '2':
      case '8': {
        const int next = key == '2' ? row + 1 : row - 1;
        if (next >= kFirstRow && next <= kLastRow) {
          DrawMarker(line, row, ' ');
          row = next;
          DrawMarker(line, row, '>');
        }
        draw = false;
        break;
      }
      case 'C':
        PreferenceEditor(e);
        break;
      case 'U':
        UserEditor(e);
        break;
      case 'T':
        TriviaEditor(e);
        break;
      case 'Q':
        return;
    }
  }
}

}  // namespace skarn::editor
