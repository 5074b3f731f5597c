#include "game/session/league_screens.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/league_state.h"

namespace skarn {
namespace {

constexpr std::size_t kPerBoard = 3;    // each board's best players on the screen
constexpr int kRowsPerPage = 18;        // table lines before a pause
constexpr std::size_t kNewsShown = 12;  // the newest lines of the day before the news offer

// Another board's text padded (or cut) to a column; padded before it is made safe, since the
// safe form of a byte may take more than one byte on the line.
std::string Column(const door::Door& line, std::string_view text, std::size_t width) {
  std::string cell(text.substr(0, width));
  cell.resize(width, ' ');
  return Untrusted(line, cell);
}

std::string Rank(int rank) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d. ", rank);
  return text;
}

std::string Numbers(const league::Standing& p) {
  char text[48];
  std::snprintf(text, sizeof text, " %3d %5d %5d %10ld", p.Level, p.Wins, p.Losses,
                static_cast<long>(p.Experience));
  return text;
}

// The rows of the table that are among their board's best, with their rank in the league.
std::vector<std::pair<int, const league::LeagueRow*>> BoardsBest(
    const std::vector<league::LeagueRow>& rows) {
  std::vector<std::pair<int, const league::LeagueRow*>> shown;
  std::map<std::string, std::size_t> perBoard;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (++perBoard[rows[i].Board] <= kPerBoard)
      shown.emplace_back(static_cast<int>(i + 1), &rows[i]);
  return shown;
}

void TableHeading(door::Door& line, const league::LeagueConfig& league) {
  line.ClearScreen();
  SayRuns(line, {{14, "Standings of the league "}, {15, Untrusted(line, league.LeagueName)}});
  line.WriteLine();
  BlankLines(line, 1);
  SayLines(line, 11,
           {"Rank Player         Board            Race       Lvl  Wins  Loss Experience"});
}

void Table(door::Door& line, const league::LeagueConfig& league,
           const std::vector<league::LeagueRow>& rows) {
  TableHeading(line, league);
  int onPage = 0;
  for (const auto& [rank, row] : BoardsBest(rows)) {
    if (onPage == kRowsPerPage) {
      Pause(line);
      TableHeading(line, league);
      onPage = 0;
    }
    SayRuns(line, {{15, Rank(rank)},
                   {10, Column(line, row->Player.Alias, 14) + " "},
                   {13, Column(line, row->Board, 16) + " "},
                   {14, Column(line, RaceName(row->Player.Race), 10)},
                   {15, Numbers(row->Player)}});
    line.WriteLine();
    ++onPage;
  }
  if (rows.empty()) SayLines(line, 12, {"No one stands in the league yet."});
}

void Heroes(door::Door& line, const std::vector<league::LeagueRow>& rows) {
  std::vector<const league::LeagueRow*> heroes;
  for (const league::LeagueRow& r : rows)
    if (r.Player.WonOn) heroes.push_back(&r);
  std::ranges::stable_sort(heroes, [](const league::LeagueRow* a, const league::LeagueRow* b) {
    return league::DayNumber(*a->Player.WonOn) < league::DayNumber(*b->Player.WonOn);
  });
  BlankLines(line, 1);
  SayLines(line, 14, {"Heroes of the league:"});
  if (heroes.empty()) SayLines(line, 12, {"  No one has won the game in the league yet."});
  for (const league::LeagueRow* h : heroes) {
    SayRuns(line, {{15, "  " + Untrusted(line, h->Player.Alias)},
                   {10, " of "},
                   {13, Untrusted(line, h->Board)},
                   {10, " won the game on "},
                   {15, league::FormatDate(*h->Player.WonOn)}});
    line.WriteLine();
  }
}

}  // namespace

std::optional<league::LeagueConfig> BoardLeague(const Session& s) {
  return league::LoadLeagueConfig(s.Files).Config;
}

void LeagueStandingsScreen(Session& s) {
  const auto league = BoardLeague(s);
  if (!league) return;  // the file went away while the menu was shown
  const Date today = s.Clk.Now().Today();
  const auto rows = league::LeagueStandings(s.Files, *league, league::LoadState(s.Files), today);
  Table(s.Line, *league, rows);
  Heroes(s.Line, rows);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void AcrossTheLeague(Session& s, const league::LeagueConfig& league) {
  const long today = league::DayNumber(s.Clk.Now().Today());
  const league::LeagueState state = league::LoadState(s.Files);
  std::vector<const league::StoredNews*> lines;
  for (const league::StoredNews& n : state.News)
    if (const long on = league::DayNumber(n.On); on == today || on == today - 1)
      lines.push_back(&n);
  if (lines.size() > kNewsShown) lines.erase(lines.begin(), lines.end() - kNewsShown);
  BlankLines(s.Line, 1);
  SayRuns(s.Line, {{14, "Across the league "}, {15, Untrusted(s.Line, league.LeagueName)}});
  s.Line.WriteLine();
  if (lines.empty()) SayLines(s.Line, 12, {"  No league news today."});
  for (const league::StoredNews* n : lines)
    SayLines(s.Line, 10, {"  " + Untrusted(s.Line, n->Text)});
}

}  // namespace skarn
