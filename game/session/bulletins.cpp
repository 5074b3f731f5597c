#include "game/session/bulletins.h"

#include <vector>

#include "common/console.h"
#include "common/users.h"

namespace skarn {
namespace {

const std::string kEsc = "\x1b";
constexpr char kTopLeft = '\xDA', kHorizontal = '\xC4', kTopRight = '\xBF', kVertical = '\xB3',
               kBottomLeft = '\xC0', kBottomRight = '\xD9';

std::string Pad(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RaceCell(char race) {
  switch (race) {
    case 'H':
      return "Human     ";
    case 'K':
      return "Klingon   ";
    case 'C':
      return "Cardassian";
    case 'R':
      return "Romulan   ";
    case 'F':
      return "Ferrengi  ";
    case 'V':
      return "Vulcan    ";
    default:
      return std::string(10, ' ');
  }
}

struct Row {
  std::string Name, Race, Level, Experience;
};

std::vector<Row> Rows(std::span<const PlayerRecord> ranked) {
  std::vector<Row> rows;
  for (std::size_t k = 0; k < 10; ++k) {
    if (k < ranked.size()) {
      const PlayerRecord& p = ranked[k];
      std::string level = std::to_string(p.Level);
      if (level.size() == 1) level += ' ';
      rows.push_back({Pad(UntrustedText(p.Alias.View(), false), 14), RaceCell(p.Race), level,
                      Pad(std::to_string(static_cast<int>(p.Experience)).substr(0, 9), 9)});
    } else {
      rows.push_back({std::string(14, ' '), std::string(10, ' '), "  ", std::string(9, ' ')});
    }
  }
  return rows;
}

std::string RankNumber(std::size_t k) { return (k < 10 ? "   " : "  ") + std::to_string(k) + "."; }

std::string RowCells(const Row& r) {
  return r.Name + "    " + r.Race + "    " + r.Level + "        " + r.Experience +
         std::string(16, ' ');
}

}  // namespace

std::string PlainBulletin(std::span<const PlayerRecord> ranked) {
  const std::string rule(74, kHorizontal);
  const std::string blank = "  " + std::string(1, kVertical) + std::string(74, ' ') + kVertical;
  std::vector<std::string> lines;
  lines.push_back("  " + std::string(1, kTopLeft) + rule + kTopRight);
  lines.push_back("  " + std::string(1, kVertical) +
                  Pad(std::string(18, ' ') + "SKARNOTH TOP TEN PLAYERS", 74) + kVertical);
  lines.push_back(blank);
  lines.push_back(
      "  \xB3       NAME              RACE          LEVEL     EXPERIENCE               \xB3");
  lines.push_back(blank);
  const auto rows = Rows(ranked);
  for (std::size_t k = 1; k <= 10; ++k)
    lines.push_back("  " + std::string(1, kVertical) + RankNumber(k) + "  " +
                    RowCells(rows[k - 1]) + kVertical);
  lines.push_back(blank);
  lines.push_back(
      "  \xB3        Do you have what it takes to make the ranks of the elite?         \xB3");
  lines.push_back("  " + std::string(1, kBottomLeft) + rule + kBottomRight);
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

std::string AnsiBulletin(std::span<const PlayerRecord> ranked) {
  const std::string rule(74, kHorizontal);
  const std::string P = kEsc + "[44m" + kEsc + "[1C " + kEsc + "[0;30;44m";
  const std::string E = kEsc + "[34m" + kVertical + " " + kEsc + "[40m";
  const std::string E2 = kEsc + "[1;34m" + kVertical + " " + kEsc + "[40m";
  const std::string V(1, kVertical);
  std::vector<std::string> lines;
  std::string first = kEsc + "[40m" + kEsc + "[2J";
  for (int r = 2; r <= 25; ++r) first += kEsc + "[" + std::to_string(r) + ";1H";
  first += kEsc + "[0m" + kEsc + "[255D";
  lines.push_back(first);
  lines.push_back(kEsc + "[40m");
  lines.push_back(kEsc + "[39m" + kEsc + "[1C" + kEsc + "[44m " + kEsc + "[0;30;44m" + kTopLeft +
                  rule + kEsc + "[1;34m" + kTopRight + " " + kEsc + "[40m");
  lines.push_back(P + V + std::string(17, ' ') + kEsc + "[45m " + kEsc + "[1;37m" +
                  "SKARNOTH TOP TEN PLAYERS " + kEsc + "[44m" + std::string(74 - 43, ' ') + E);
  const std::string blank = P + V + std::string(74, ' ') + E2;
  lines.push_back(blank);
  lines.push_back(P + V + std::string(7, ' ') + kEsc + "[1;37m" + "NAME" + std::string(14, ' ') +
                  "RACE" + std::string(10, ' ') + "LEVEL" + std::string(5, ' ') + "EXPERIENCE" +
                  std::string(15, ' ') + E);
  lines.push_back(blank);
  const auto rows = Rows(ranked);
  for (std::size_t k = 1; k <= 10; ++k) {
    lines.push_back(P + V + (k < 10 ? "   " : "  ") + kEsc + "[1;33m" + std::to_string(k) + ".  " +
                    kEsc + "[36m" + RowCells(rows[k - 1]) + E);
  }
  lines.push_back(blank);
  lines.push_back(P + V + std::string(8, ' ') + kEsc + "[1;35m" +
                  "Do you have what it takes to make the ranks of the elite?" +
                  std::string(9, ' ') + E);
  lines.push_back(P + kBottomLeft + kEsc + "[1;34m" + rule + kBottomRight + " " + kEsc + "[40m");
  for (int i = 0; i < 3; ++i) lines.push_back(kEsc + "[44m" + kEsc + "[40m");
  lines.push_back(kEsc + "[44m" + kEsc + "[0m" + kEsc + "[255D");
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

void WriteBulletins(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  SayRuns(line, {{10, "Creating scores bulletins...."}});
  const std::vector<PlayerRecord> players = ScanPlayers(s.Files);
  std::vector<PlayerRecord> ranked;
  for (int i : RankByExperience(players)) ranked.push_back(players[static_cast<std::size_t>(i)]);

  const auto writeTo = [&](std::string_view path, const std::string& bytes) {
    // A bulletin that cannot be written (bad path, read-only place) is skipped quietly.
    try {
      // Made again from the users file at every exit: not worth a wait for the disk.
      s.Files.ReplaceFileAt(std::filesystem::path(std::string(path)), bytes, Durability::Derived);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  if (writeTo(s.Settings.AnsiBulletinPath.View(), AnsiBulletin(ranked))) {
    line.Write("\r\n\r\n");
    SayRuns(line, {{14, "Writing color ANSI bulletin...."}});
  }
  if (writeTo(s.Settings.AsciiBulletinPath.View(), PlainBulletin(ranked))) {
    SayRuns(line, {{14, "\r\nWriting ASCII bulletin...."}});
  }
  line.Write("\r\n\r\n");
  SayRuns(line,
          {{15, "Please wait while "}, {14, line.GetCaller().BbsName}, {15, " reloads......"}});
  line.WriteLine();
}

}  // namespace skarn
