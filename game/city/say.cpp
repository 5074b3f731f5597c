#include "game/city/say.h"

#include <algorithm>
#include <vector>

#include "common/console.h"

namespace skarn {

void SayLines(door::Door& line, int colour, std::initializer_list<std::string_view> lines) {
  SetColor(line, colour);
  for (std::string_view l : lines) line.WriteLine(l);
}

void SaySpeech(door::Door& line, int colour, std::initializer_list<std::string_view> lines) {
  SetColor(line, colour);
  const std::vector<std::string_view> all(lines);
  for (std::size_t i = 0; i < all.size(); ++i) {
    std::string_view text = all[i];
    std::string shown;
    if (i == 0) {
      const std::size_t indent = std::min(text.find_first_not_of(' '), text.size());
      shown.append(text.substr(0, indent)).append("\"");
      text.remove_prefix(indent);
    }
    shown.append(text);
    if (i + 1 == all.size()) shown.append("\"");
    line.WriteLine(shown);
  }
}

void SayNumber(door::Door& line, int colour, std::string_view before, long long n,
               std::string_view after) {
  SetColor(line, colour);
  line.Write(before);
  SetColor(line, 15);
  line.Write(std::to_string(n));
  SetColor(line, colour);
  line.Write(after);
}

void SayNumberLine(door::Door& line, int colour, std::string_view before, long long n,
                   std::string_view after) {
  SayNumber(line, colour, before, n, after);
  line.WriteLine();
}

void AtColumn(door::Door& line, int column) { line.MoveCursor(column, line.Row()); }

std::string ListNumber(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text + ". ";
}

}  // namespace skarn
