#include "common/pagers.h"

#include <vector>

#include "common/console.h"
#include "common/newslog.h"
#include "common/users.h"

namespace skarn {
namespace {

std::vector<std::string> LinesOf(const GameDir& files, std::string_view name) {
  const auto text = files.ReadFile(name);
  if (!text) throw FileError("File not found: " + std::string(name));
  std::vector<std::string> lines = SplitLines(*text);
  // A DOS text file may end with a Ctrl-Z; it is no line of its own.
  if (!lines.empty() && lines.back() == "\x1a") lines.pop_back();
  return lines;
}

}  // namespace

void ShowColourFile(door::Door& line, const GameDir& files, std::string_view name) {
  line.ClearScreen();
  std::vector<std::string> lines = LinesOf(files, name);
  SetColor(line, 9);
  std::size_t shown = 0;
  int onPage = 0;
  while (shown < lines.size()) {
    const ColouredLine cl = ParseColouredLine(lines[shown]);
    SetColor(line, cl.Colour);
    line.WriteLine(Untrusted(line, cl.Text));
    ++shown;
    if (++onPage == 20) {
      BlankLines(line, 1);
      WriteAlternating(line, 10, 15, {"(", "C", ")ontinue or (", "S", ")top : "});
      const char k = ReadKeyOf(line, "\rCS");
      line.WriteLine(k == '\r' ? "" : std::string(1, k));
      if (k == 'S') return;
      onPage = 0;
      // Other nodes may have added lines meanwhile: read again, skip what was shown.
      lines = LinesOf(files, name);
      SetColor(line, 9);
      line.ClearScreen();
    }
  }
}

void ShowPlainFile(door::Door& line, const GameDir& files, std::string_view name) {
  std::vector<std::string> lines = LinesOf(files, name);
  std::size_t shown = 0;
  int onPage = 0;
  do {
    line.WriteLine(shown < lines.size() ? lines[shown] : "");
    ++shown;
    if (++onPage == 22) {
      BlankLines(line, 1);
      WriteAlternating(line, 14, 15, {"(", "C", ")ontinue, (", "S", ")top : "});
      const char k = ReadKeyOf(line, "CS");
      line.WriteLine(std::string(1, k));
      if (k == 'S') return;
      lines = LinesOf(files, name);
      BlankLines(line, 1);
      onPage = 0;
    }
  } while (shown < lines.size());
}

void ShowPlayerList(door::Door& line, const GameDir& files) {
  const std::vector<PlayerRecord> players = ScanPlayers(files);
  const std::vector<int> order = RankByExperience(players);
  const auto headings = [&] {
    line.ClearScreen();
    SayLines(line, 15,
             {"Player's Name     Race          Sex    Level    Wins    Losses   Experience"});
    SayLines(line, 14, {std::string(78, '-')});
    SetColor(line, 11);
  };
  headings();
  int rows = 0;
  for (int i : order) {
    if (rows > 0 && rows % 18 == 0) {
      BlankLines(line, 1);
      Pause(line);
      headings();
    }
    const PlayerRecord& p = players[static_cast<std::size_t>(i)];
    const int row = line.Row();
    line.Write(Untrusted(line, p.Alias.View()));
    line.MoveCursor(19, row);
    line.Write(RaceName(p.Race));
    line.MoveCursor(33, row);
    line.Write(std::string(1, p.Sex));
    line.MoveCursor(40, row);
    line.Write(std::to_string(p.Level));
    line.MoveCursor(49, row);
    line.Write(std::to_string(static_cast<int>(p.Wins)));
    line.MoveCursor(57, row);
    line.Write(std::to_string(static_cast<int>(p.Losses)));
    line.MoveCursor(66, row);
    line.WriteLine(std::to_string(static_cast<int>(p.Experience)));
    ++rows;
  }
  BlankLines(line, 1);
  Pause(line);
}

}  // namespace skarn
