#include "data/tool/screens.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "door/cp437.h"

namespace datatool {
namespace {

// Rows are counted on a 24-row picture: the 25th belongs to the door's status line. A section of
// N lines leaves the cursor on row N+1, where most callers write their prompt or pause.
std::vector<SectionRule> MakeRules() {
  std::vector<SectionRule> rules = {
      {'a', "title", 23, "title picture", "pause below"},
      {'r', "titlemenu", 19, "title menu", "the key is read on row 20"},
      {'b', "mainmenu", 23, "main menu", "prompt below"},
      {'c', "status", 22, "player status", "pause on row 23"},
      {'v', "help", 23, "help menu", "prompt below"},
      {'m', "news", 23, "news menu", "prompt below"},
      {'d', "medical", 19, "medical centre", "three value lines, a blank and the prompt below"},
      {'e', "bank", 20, "bank", "two value lines, a blank and the prompt below"},
      {'j', "weapons", 23, "weapon shop", "prompt below"},
      {'k', "armour", 23, "armour shop", "prompt below"},
      {'l', "restaurant", 23, "character services", "prompt below"},
      {'h', "bar", 19, "bar", "prompt on row 20"},
      {'i', "restroom", 23, "restroom", "prompt below"},
      {'n', "attackroom", 23, "attack room", "prompt below"},
      {'f', "lodge", 23, "lodge", "prompt below"},
      {'u', "loknar", 13, "Loknar master", "choice prompt on row 14"},
      {'g', "mail-lodge", 21, "mail menu in the lodge", "mail box line, a blank and the prompt"},
      {'s', "mail-ship", 21, "mail menu aboard ship", "mail box line, a blank and the prompt"},
      {'o', "shipyard", 23, "shipyard", "prompt below"},
      {'q', "shipstats", 22, "ship statistics", "pause on row 23"},
      {'t', "computer", 23, "ship computer without cloak", "prompt below"},
      {'w', "computer-cloak-off", 23, "ship computer, cloak off", "prompt below"},
      {'z', "computer-cloaked", 23, "ship computer, cloak engaged", "prompt below"},
      {'p', "starblazers", 23, "Star Blazers", "prompt below"},
      {'3', "item-shields", 22, "shield points information", "pause on row 23"},
      {'4', "item-fighters", 22, "astrofighters information", "pause on row 23"},
      {'5', "item-computer", 22, "ship computer information", "pause on row 23"},
      {'6', "item-lasers", 22, "laser cannons information", "pause on row 23"},
      {'7', "item-torpedoes", 22, "photon torpedoes information", "pause on row 23"},
      {'8', "item-adjuster", 22, "frequency adjuster information", "pause on row 23"},
      {'9', "item-cloak", 22, "cloaking device information", "pause on row 23"},
      {'<', "item-phasers", 22, "phaser banks information", "pause on row 23"},
      {'>', "item-shock", 22, "shock cannons information", "pause on row 23"},
      {'/', "item-turbolasers", 22, "turbolaser batteries information", "pause on row 23"},
      {':', "item-wavemotion", 22, "WaveMotion gun information", "pause on row 23"},
      {'y', "editor", 19, "editor menu", "marker rows 9 to 12, cursor on row 20"},
  };
  static const char* const PlanetWords[] = {
      "planet01", "planet02", "planet03", "planet04", "planet05", "planet06", "planet07",
      "planet08", "planet09", "planet10", "planet11", "planet12", "planet13", "planet14",
      "planet15", "planet16", "planet17", "planet18", "planet19", "planet20"};
  for (int k = 0; k < 20; ++k) {
    rules.push_back(
        {static_cast<char>('A' + k), PlanetWords[k], 23, "planet description", "pause on row 24"});
  }
  rules.push_back(
      {'U', "planet21-ship-a", 23, "planet 21 description and class A ship", "pause on row 24"});
  static const char* const ShipWords[] = {"ship-b", "ship-c", "ship-d", "ship-e",
                                          "ship-f", "ship-g", "ship-h"};
  for (int k = 0; k < 7; ++k) {
    rules.push_back({static_cast<char>('V' + k), ShipWords[k], 23, "ship class information",
                     "pause on row 24"});
  }
  return rules;
}

const SectionRule* FindRule(char letter) {
  for (const auto& rule : SectionRules()) {
    if (rule.Letter == letter) return &rule;
  }
  return nullptr;
}

// Lines with their line ends.
std::vector<std::string_view> RawLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t take = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, take));
    text.remove_prefix(take);
  }
  return lines;
}

int Number(std::string_view digits, int fallback) {
  if (digits.empty()) return fallback;
  int v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return fallback;
    v = std::min(v * 10 + (c - '0'), 10000);
  }
  return v;
}

std::string MoreLines(int more) {
  return more > 0 ? " (" + std::to_string(more) + " more lines like it)" : std::string();
}

// Lines wider than the screen, counted on the text as it is shown.
void CheckWidths(const std::string& what, const std::vector<std::string_view>& lines,
                 std::vector<std::string>& faults) {
  int wide = 0;
  std::string first;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = VisibleColumns(lines[i]);
    if (width <= ScreenColumns) continue;
    if (wide++ == 0) {
      first = what + ": line " + std::to_string(i + 1) + " is " + std::to_string(width) +
              " columns wide, the screen has " + std::to_string(ScreenColumns);
    }
  }
  if (wide > 0) faults.push_back(first + MoreLines(wide - 1));
}

// The text of a line as shown, escape sequences left out.
std::string ShownText(std::string_view line) {
  std::string shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == 0x1B && i + 1 < line.size() && line[i + 1] == '[') {
      i += 2;
      while (i < line.size() && !(line[i] >= 0x40 && line[i] <= 0x7E)) ++i;
      continue;
    }
    shown.push_back(line[i]);
  }
  return shown;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A PC letter (128..165) alone among the picture, whose Latin-1 code is a PC picture: ú where ·
// was drawn, ù for ∙, É for ╔. It is what a drawing made in Latin-1 becomes when it is converted
// as if it were text.
bool IsLatin1Slip(std::string_view shown, std::size_t at) {
  const auto b = static_cast<unsigned char>(shown[at]);
  if (b < 0x80 || b > 0xA5) return false;
  const char32_t latin1 = door::Cp437ToUnicode(b);
  const bool picture = (latin1 >= 0xB0 && latin1 <= 0xDF) || (latin1 >= 0xF9 && latin1 <= 0xFE);
  if (!picture) return false;
  const bool letterBefore = at > 0 && IsAsciiLetter(shown[at - 1]);
  const bool letterAfter = at + 1 < shown.size() && IsAsciiLetter(shown[at + 1]);
  return !letterBefore && !letterAfter;
}

void CheckLatin1Slips(const std::string& what, const std::vector<std::string_view>& lines,
                      std::vector<std::string>& faults) {
  int slips = 0;
  std::string first;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string shown = ShownText(lines[i]);
    for (std::size_t at = 0; at < shown.size(); ++at) {
      if (!IsLatin1Slip(shown, at)) continue;
      if (slips++ == 0) {
        char code[8];
        std::snprintf(code, sizeof code, "%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(shown[at])));
        first = what + ": line " + std::to_string(i + 1) + " shows the letter " + code +
                "h alone in the picture, a Latin-1 drawing character converted as text";
      }
      break;  // one a line
    }
  }
  if (slips > 0) faults.push_back(first + MoreLines(slips - 1));
}

// A bare LF moves down without going back to column 1, so the picture falls apart.
void CheckLineEnds(const std::string& what, std::string_view text,
                   std::vector<std::string>& faults) {
  int bare = 0;
  std::string first;
  const auto raw = RawLines(text);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (!raw[i].ends_with('\n') || raw[i].ends_with("\r\n")) continue;
    if (bare++ == 0) first = what + ": line " + std::to_string(i + 1) + " ends in LF without CR";
  }
  if (bare > 0) faults.push_back(first + MoreLines(bare - 1));
}

}  // namespace

std::string SectionName(char letter) {
  const auto b = static_cast<unsigned char>(letter);
  if (b > 0x20 && b < 0x7F) return std::string("\"") + letter + "\"";
  char buf[16];
  std::snprintf(buf, sizeof buf, "of byte %02X", b);
  return buf;
}

const std::vector<SectionRule>& SectionRules() {
  static const std::vector<SectionRule> rules = MakeRules();
  return rules;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::string_view line : RawLines(text)) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

SplitResult SplitSections(std::string_view resource) {
  SplitResult result;
  std::set<char> seen;
  bool inRun = false;
  bool deadRun = false;
  char current = 0;
  for (std::string_view line : RawLines(resource)) {
    const char letter = line[0];
    if (inRun && letter == current) {
      if (!deadRun) result.Sections.back().Bytes.append(line.substr(1));
      continue;
    }
    inRun = true;
    current = letter;
    // Showing stops at the first line of another section, so a second run is never reached.
    deadRun = !seen.insert(letter).second;
    if (deadRun) {
      result.Warnings.push_back("RESOURCE.ANS: lines of section " + SectionName(letter) +
                                " come again after other sections and can never be shown");
      continue;
    }
    result.Sections.push_back({letter, std::string(line.substr(1))});
  }
  return result;
}

std::string JoinSections(const std::vector<Section>& sections) {
  std::string out;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto& section = sections[s];
    // A section that is its bare letter (the file's last byte) is kept as just that.
    if (section.Bytes.empty()) out += section.Letter;
    for (std::string_view line : RawLines(section.Bytes)) {
      out += section.Letter;
      out.append(line);
    }
    // An empty line of a file is a section whose letter is its line end: it needs no other.
    const bool lineEnded =
        section.Bytes.empty() ? section.Letter == '\n' : section.Bytes.ends_with('\n');
    if (!lineEnded && s + 1 < sections.size()) out += "\r\n";
  }
  return out;
}

std::string SectionFileName(char letter) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(letter));
  const SectionRule* rule = FindRule(letter);
  return std::string(hex) + "-" + std::string(rule ? rule->Word : "section") + ".ans";
}

bool LetterFromFileName(std::string_view name, char& letter) {
  if (name.size() < 8 || name[2] != '-' || !name.ends_with(".ans")) return false;
  int value = 0;
  for (int i = 0; i < 2; ++i) {
    const char c = name[static_cast<std::size_t>(i)];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) return false;
    value = value * 16 + d;
  }
  letter = static_cast<char>(value);
  return true;
}

int VisibleColumns(std::string_view line) {
  int col = 0;
  int widest = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b == 0x1B) {
      if (i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < line.size() && !(line[j] >= 0x40 && line[j] <= 0x7E)) ++j;
        if (j >= line.size()) break;
        const std::string_view params = line.substr(i + 2, j - i - 2);
        const std::size_t semi = params.find(';');
        const int first = Number(params.substr(0, semi), 1);
        switch (line[j]) {
          case 'C':
            col += first;
            break;
          case 'D':
            col = std::max(0, col - first);
            break;
          case 'G':
            col = std::max(0, first - 1);
            break;
          case 'H':
          case 'f':
            col = semi == std::string_view::npos
                      ? 0
                      : std::max(0, Number(params.substr(semi + 1), 1) - 1);
            break;
          default:
            break;
        }
        widest = std::max(widest, col);
        i = j + 1;
      } else {
        i += 2;
      }
      continue;
    }
    if (b == '\r') {
      col = 0;
    } else if (b == '\t') {
      col = (col / 8 + 1) * 8;
    } else if (b == 0x08) {
      col = std::max(0, col - 1);
    } else if (b >= 0x20 || (b != 0x07 && b != 0x00)) {
      // Bytes 1..31 other than the terminal controls show as PC glyphs.
      ++col;
    }
    widest = std::max(widest, col);
    ++i;
  }
  return widest;
}

std::vector<std::string> CheckScreens(std::string_view resource,
                                      const std::map<char, std::string>* sourceFiles) {
  std::vector<std::string> faults;
  auto where = [&](char letter) {
    const std::string section = "section " + SectionName(letter);
    if (!sourceFiles) return "RESOURCE.ANS: " + section;
    const auto it = sourceFiles->find(letter);
    return "screens/" + (it != sourceFiles->end() ? it->second : SectionFileName(letter)) + ": " +
           section;
  };
  const SplitResult split = SplitSections(resource);
  for (const auto& w : split.Warnings) faults.push_back(w);
  for (const auto& rule : SectionRules()) {
    const auto it = std::find_if(split.Sections.begin(), split.Sections.end(),
                                 [&](const Section& s) { return s.Letter == rule.Letter; });
    if (it == split.Sections.end()) {
      faults.push_back(where(rule.Letter) + " (" + std::string(rule.Screen) + ") is missing");
      continue;
    }
    const auto lines = Lines(it->Bytes).size();
    if (lines > static_cast<std::size_t>(rule.MaxLines)) {
      faults.push_back(where(rule.Letter) + " (" + std::string(rule.Screen) + ") has " +
                       std::to_string(lines) + " lines, its caller leaves it " +
                       std::to_string(rule.MaxLines) + " (" + std::string(rule.Room) + ")");
    }
  }
  for (const auto& section : split.Sections) {
    const std::string what = where(section.Letter);
    CheckWidths(what, Lines(section.Bytes), faults);
    CheckLatin1Slips(what, Lines(section.Bytes), faults);
    CheckLineEnds(what, section.Bytes, faults);
  }
  return faults;
}

std::vector<std::string> CheckTypedText(std::string_view name, std::string_view text, int maxLines,
                                        bool colouredLines) {
  std::vector<std::string> faults;
  const std::string what(name);
  const auto lines = Lines(text);
  if (maxLines > 0 && lines.size() > static_cast<std::size_t>(maxLines)) {
    faults.push_back(what + ": " + std::to_string(lines.size()) + " lines, the screen leaves it " +
                     std::to_string(maxLines));
  }
  std::vector<std::string_view> shown;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string where = what + ": line " + std::to_string(i + 1);
    if (colouredLines && line.size() > 255) {
      faults.push_back(where + " is " + std::to_string(line.size()) +
                       " bytes long, lines are read up to 255");
    }
    if (!colouredLines) {
      shown.push_back(line);
      continue;
    }
    // "<colour> !<text>", colour 0..15; only the text reaches the screen.
    const std::size_t space = line.find(' ');
    const int colour = space == std::string_view::npos ? -1 : Number(line.substr(0, space), -1);
    const bool ok = space >= 1 && space <= 2 && colour >= 0 && colour <= 15 &&
                    space + 1 < line.size() && line[space + 1] == '!';
    if (!ok) {
      faults.push_back(where + " is not a coloured line (a colour 0..15, a space, \"!\", text)");
      shown.push_back({});
      continue;
    }
    shown.push_back(line.substr(space + 2));
  }
  CheckWidths(what, shown, faults);
  CheckLatin1Slips(what, shown, faults);
  CheckLineEnds(what, text, faults);
  return faults;
}

}  // namespace datatool
