#include "common/console.h"

#include <algorithm>
#include <vector>

#include "common/screenindex.h"

namespace skarn {

void SetColor(door::Door& line, int c) {
  // Grey on black then c: what is left is c on black, so only that goes out.
  line.SetColors(c, 0);
}

void SetBackground(door::Door& line, int c) { line.SetBack(c); }

void BlankLines(door::Door& line, int n) {
  for (int i = 0; i < n; ++i) line.WriteLine();
}

std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

void WriteAlternating(door::Door& line, int first, int second,
                      std::initializer_list<std::string_view> parts) {
  bool inFirst = true;
  for (std::string_view part : parts) {
    SetColor(line, inFirst ? first : second);
    line.Write(part);
    inFirst = !inFirst;
  }
  SetColor(line, second);
}

char ReadKeyOf(door::Door& line, std::string_view keys) {
  for (;;) {
    int k = line.ReadKey();
    if (k >= 'a' && k <= 'z') k = k - 'a' + 'A';
    if (k > 0 && k < 256 && keys.find(static_cast<char>(k)) != std::string_view::npos)
      return static_cast<char>(k);
  }
}

void Pause(door::Door& line) {
  SetColor(line, 15);
  PauseInCurrentColour(line);
}

void PauseInCurrentColour(door::Door& line) {
  line.Write("[PAUSE]");
  line.ReadKey();
}

char AskYesNo(door::Door& line) {
  WriteAlternating(line, 14, 15, {"[", "Y/N", "] : "});
  const char answer = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, answer));
  BlankLines(line, 1);
  return answer;
}

void WaitHundredths(door::Door& line, int n) {
  if (n > 0) line.Sleep(std::chrono::milliseconds(10 * n));
}

void WaitSeconds(door::Door& line, int n) {
  if (n > 0) line.Sleep(std::chrono::seconds(n));
}

void ShowCurrentTime(door::Door& line, const Clock& clock) {
  const DateTime now = clock.Now();
  const int h = now.Hour;
  const char* half = h >= 12 && h <= 23 ? "PM" : "AM";
  const int shown = h == 0 ? 12 : (h > 12 ? h - 12 : h);
  SetColor(line, 11);
  line.Write("Current Time : ");
  SetColor(line, 15);
  line.WriteLine(std::to_string(shown) + ":" + (now.Minute < 10 ? "0" : "") +
                 std::to_string(now.Minute) + " " + half);
}

std::string RaceName(char letter) {
  switch (letter) {
    case 'C':
      return "Cardassian";
    case 'F':
      return "Ferrengi";
    case 'H':
      return "Human";
    case 'K':
      return "Klingon";
    case 'R':
      return "Romulan";
    case 'V':
      return "Vulcan";
    default:
      return "";
  }
}

void ShowRaceName(door::Door& line, char letter) {
  SetColor(line, 15);
  line.Write(RaceName(letter));
}

void TypeTextFile(door::Door& line, const GameDir& files, std::string_view name) {
  if (const auto text = files.ReadFile(name)) {
    for (const std::string& l : SplitLines(*text)) line.WriteLine(l);
  }
  SetColor(line, 10);
}

void ShowScreen(door::Door& line, GameDir& files, char letter) {
  // Opened once a session and read only as far as the sections shown; again when it changes.
  // Where each section lies is kept beside the file, so no game but the first after an edit reads
  // the sections before the one it shows.
  using Sections = std::optional<door::ScreenSections>;
  const std::shared_ptr<const Sections> file = files.OpenParsed<Sections>(
      kScreenFile, [&files](std::shared_ptr<const OpenedFile> opened) -> Sections {
        if (!opened) return std::nullopt;
        const FileVersion version = opened->Version();
        door::ScreenSections::Reader read = [opened](std::uint64_t offset, char* into,
                                                     std::size_t size) {
          return opened->ReadInto(offset, into, size);
        };
        if (const auto index = ReadScreenIndex(files, version))
          return door::ScreenSections(std::move(read), *index);
        door::ScreenSections sections(std::move(read));
        WriteScreenIndex(files, version, sections.WholeIndex());
        return sections;
      });
  line.ShowSection(letter, kScreenFile, *file ? &**file : nullptr);
}

std::string Untrusted(const door::Door& line, std::string_view text) {
  return UntrustedText(text, line.CallerUtf8());
}

std::string UntrustedText(std::string_view text, bool utf8) {
  // The letters 128..159 of the PC's set without their accents.
  static constexpr std::string_view kPlain = "CueaaaaceeeiiiAAEaAooouuyOUcLYPf";
  std::string safe(text);
  for (char& c : safe) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127)
      c = ' ';
    else if (u >= 128 && u < 160 && !utf8)
      c = kPlain[u - 128];
  }
  return safe;
}

void SayLines(door::Door& line, int colour, std::initializer_list<std::string_view> lines) {
  SetColor(line, colour);
  for (std::string_view l : lines) line.WriteLine(l);
}

void SayLinesAndPause(door::Door& line, int colour, std::initializer_list<std::string_view> lines) {
  SayLines(line, colour, lines);
  BlankLines(line, 1);
  Pause(line);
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

void SayRuns(door::Door& line, std::initializer_list<ColourRun> runs) {
  for (const ColourRun& r : runs) {
    SetColor(line, r.Colour);
    line.Write(r.Text);
  }
}

void SayKeyLabel(door::Door& line, std::string_view key, std::string_view label,
                 const KeyLabelColours& colours) {
  SayRuns(line, {{colours.Bracket, "["},
                 {colours.Key, key},
                 {colours.Bracket, "] "},
                 {colours.Label, label}});
}

void SayOnBackground(door::Door& line, int colour, int background, std::string_view text) {
  line.SetColors(colour, background);
  line.Write(text);
  line.SetBack(0);
}

void AtColumn(door::Door& line, int column) { line.MoveCursor(column, line.Row()); }

std::string ListNumber(int n) {
  std::string text = std::to_string(n);
  if (text.size() < 2) text.insert(0, 2 - text.size(), ' ');
  return text + ". ";
}

}  // namespace skarn
