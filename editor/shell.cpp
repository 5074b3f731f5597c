#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

#include "common/console.h"
#include "common/menu.h"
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
  SayOnBackground(line, 15, 1, std::string(1, mark));
  line.MoveCursor(1, 20);
}

// The sysop expects the arrow keys too; the kit decodes them above the byte range.
int MenuKey(door::Door& line) {
  const int k = line.ReadKey();
  return k == door::KeyDown ? '2' : k == door::KeyUp ? '8' : k;
}

// The main menu's marker; the whole screen is drawn again only after a command that left it.
struct Main {
  Editor& E;
  int Row = kFirstRow;
  bool Redraw = true;
};

void DrawMain(Main& m) {
  if (m.Redraw) {
    m.E.Line.ClearScreen();
    ShowScreen(m.E.Line, m.E.Files, 'y');
    m.Row = kFirstRow;
    DrawMarker(m.E.Line, m.Row, '>');
  }
  m.Redraw = true;
}

void MoveMarker(Main& m, int by) {
  m.Redraw = false;
  const int next = m.Row + by;
  if (next < kFirstRow || next > kLastRow) return;
  DrawMarker(m.E.Line, m.Row, ' ');
  m.Row = next;
  DrawMarker(m.E.Line, m.Row, '>');
}

MenuResult Preferences(Main& m) { return PreferenceEditor(m.E), MenuResult::Stay; }
MenuResult Users(Main& m) { return UserEditor(m.E), MenuResult::Stay; }
MenuResult Questions(Main& m) { return TriviaEditor(m.E), MenuResult::Stay; }
MenuResult Quit(Main&) { return MenuResult::Close; }

// The marked row's command, top to bottom.
constexpr MenuResult (*kRows[])(Main&) = {Preferences, Users, Questions, Quit};
static_assert(std::size(kRows) == kLastRow - kFirstRow + 1);

constexpr BasicMenuCommand<Main> kMainCommands[] = {
    {'2', [](Main& m) { MoveMarker(m, 1); }},
    {'8', [](Main& m) { MoveMarker(m, -1); }},
    {'C', Preferences},
    {'U', Users},
    {'T', Questions},
    {'Q', Quit},
    {'\r', [](Main& m) { return kRows[m.Row - kFirstRow](m); }},
};
constexpr MenuTable<Main> kMain{kMainCommands, {}, {.Key = false}};

}  // namespace

void Label(door::Door& line, std::string_view key, std::string_view label, bool colon) {
  SayKeyLabel(line, key, label, {14, 15, 14});
  if (colon) {
    SayRuns(line, {{15, " : "}});
  }
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  if (const std::size_t end = text.find('\n'); end != std::string_view::npos) {
    std::vector<std::string> lines = WrapWords(text.substr(0, end), width);
    for (std::string& l : WrapWords(text.substr(end + 1), width)) lines.push_back(std::move(l));
    return lines;
  }
  std::vector<std::string> lines;
  std::string now;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t gap = text.find_first_not_of(' ', i);
    if (gap == std::string_view::npos) break;
    std::size_t end = text.find(' ', gap);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(gap, end - gap);
    const std::size_t joined = now.empty() ? word.size() : now.size() + (gap - i) + word.size();
    if (joined <= width) {
      if (!now.empty()) now.append(text.substr(i, gap - i));  // the blanks as written
      now.append(word);
    } else {
      if (!now.empty()) lines.push_back(std::move(now));
      now.clear();
      while (word.size() > width) {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      }
      now = std::string(word);
    }
    i = end;
  }
  if (!now.empty() || lines.empty()) lines.push_back(std::move(now));
  return lines;
}

namespace {

// The rows every editor screen keeps to: at the console the status line takes row 25.
constexpr int kBottomRow = 24;

// The message's lines and the pause from the current row, with as many of the wanted empty
// lines (before, between) as fit; a message that would not fit even without them is moved up.
void Say(door::Door& line, std::string_view message, bool blankBefore) {
  if (line.Column() != 1) line.WriteLine();
  const std::vector<std::string> lines = WrapWords(message);
  const int needed = static_cast<int>(lines.size()) + 1;
  int spare = kBottomRow - line.Row() + 1 - needed;
  const bool movedUp = spare < 0;
  if (movedUp) {
    line.MoveCursor(1, std::max(1, kBottomRow - needed + 1));
    spare = 0;
  }
  if (blankBefore && spare > 0) {
    line.WriteLine();
    --spare;
  }
  SetColor(line, 12);
  for (const std::string& l : lines) {
    line.Write(l);
    line.ClearToEol();
    line.WriteLine();
  }
  if (spare > 0) line.WriteLine();
  if (movedUp) line.ClearToEol();  // over what the screen held there
  Pause(line);
}

}  // namespace

void ErrorMessage(door::Door& line, std::string_view message) { Say(line, message, true); }

void Notice(door::Door& line, std::string_view message) { Say(line, message, false); }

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
  ErrorMessage(line, what + "\nNothing was changed.  Back to the main menu.");
}

void EditorMain(Editor& e) {
  e.Line.SetProgramName("Skarnoth Editor");
  // Creates a missing sysop.cfg with the defaults; a damaged one is left as it is.
  const SettingsLoad settings = LoadSettings(e.Files);
  if (!settings.Message.empty()) {
    e.Line.ClearScreen();
    Notice(e.Line, settings.Message);
  }
  SetColor(e.Line, 15);
  MainMenu(e);
}

void MainMenu(Editor& e) {
  Main m{e};
  RunMenuTable(
      e.Line, m, kMain, [&m] { DrawMain(m); }, [&e] { return MenuKey(e.Line); });
}

}  // namespace skarn::editor
