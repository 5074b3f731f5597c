#include "common/newslog.h"

#include <charconv>

namespace skarn {

ColouredLine ParseColouredLine(std::string_view line) {
  ColouredLine out;
  std::string_view rest = line;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  int colour = -1;
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), colour);
  if (ec != std::errc() || colour < 0 || colour > 15) {
    out.Text = std::string(line.substr(0, MaxLineText));
    return out;
  }
  rest.remove_prefix(static_cast<std::size_t>(ptr - rest.data()));
  // The separator is " !"; a hand-edited line may have only one of the two.
  if (rest.starts_with(" !")) {
    rest.remove_prefix(2);
  } else if (rest.starts_with('!') || rest.starts_with(' ')) {
    rest.remove_prefix(1);
  }
  out.Colour = colour;
  out.Text = std::string(rest.substr(0, MaxLineText));
  return out;
}

std::vector<ColouredLine> ParseColouredText(std::string_view text) {
  std::vector<ColouredLine> lines;
  for (const std::string& line : SplitLines(text)) lines.push_back(ParseColouredLine(line));
  return lines;
}

std::string FormatColouredLine(int colour, std::string_view text) {
  return std::to_string(colour) + " !" + std::string(text);
}

namespace {

// A log that is empty or holds only the line EnsureLogs put there has no news yet: the first
// news of the day replaces it with the header.
bool LogStarted(std::string_view log) {
  const std::vector<std::string> lines = SplitLines(log);
  return !lines.empty() && !(lines.size() == 1 && lines[0] == NoLogLine);
}

}  // namespace

void AppendNews(GameDir& dir, std::string_view line, Durability durability) {
  std::string clean(line);
  for (char& c : clean) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  clean += "\r\n";
  dir.WithExclusive(NewsLogFileName, [&](LockedFile& f) {
    // A log the day's news has begun gets the line added at its end in one write. One that has
    // none yet (missing, empty, only the "no log" line) is replaced whole, header first.
    const std::uint64_t size = f.Size();
    const std::size_t probe = NoLogLine.size() + 2;
    if (size > probe || (size > 0 && LogStarted(f.ReadAll()))) {
      const std::optional<Bytes> last = f.ReadAt(size - 1, 1);
      f.Append(last && *last != "\n" ? "\r\n" + clean : clean, durability);
      return;
    }
    f.Replace(JoinLines({std::string(NewsHeaderLine)}) + clean);
  });
}

void EnsureLogs(GameDir& dir) {
  for (std::string_view name : {YesterdayLogFileName, NewsLogFileName}) {
    // Nearly always there: no lock, and no read of a day's news, to find that out.
    if (dir.Exists(name)) continue;
    dir.Update(name, [](const std::optional<Bytes>& old) -> std::optional<Bytes> {
      if (old) return std::nullopt;
      return JoinLines({std::string(NoLogLine)});
    });
  }
}

}  // namespace skarn
