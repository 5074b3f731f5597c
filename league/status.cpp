// The sysop's view of the league: members and their last packets, the standings of all boards,
// the league's heroes and news, and what was refused.
#include <algorithm>
#include <cstdio>

#include "common/console.h"
#include "league/league.h"

namespace skarn::league {
namespace {

std::string Row(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

void Members(std::string& out, const LeagueConfig& c, const LeagueState& st, const Date& today) {
  out += "\nMembers:\n";
  for (const Member& m : c.Members) {
    std::string where = FormatFtnAddress(m.Address);
    if (m.Via) where += " via " + FormatFtnAddress(*m.Via);
    const BoardState* b = st.FindBoard(m.Address);
    std::string last = "no packet yet";
    if (b && b->LastSequence > 0) {
      last = "packet " + std::to_string(b->LastSequence) + " of " + FormatDate(b->LastDate) +
             ", received " + FormatDate(b->ReceivedOn) + ", " + std::to_string(b->Players.size()) +
             " players";
      if (AgedOut(*b, c.AgeOutDays, today)) last += " (silent too long: out of the standings)";
    }
    out += Row("  %-30s %-24s %s\n", m.Name.c_str(), where.c_str(), last.c_str());
  }
}

void Table(std::string& out, const std::vector<LeagueRow>& rows) {
  out += "\nStandings:\n";
  out += Row("  %4s %-14s  %-30s %-10s %5s %5s %6s %11s\n", "Rank", "Player", "Board", "Race",
             "Level", "Wins", "Losses", "Experience");
  int rank = 0;
  for (const LeagueRow& r : rows) {
    const Standing& s = r.Player;
    out += Row("  %4d %-14s  %-30s %-10s %5d %5d %6d %11ld\n", ++rank, s.Alias.c_str(),
               r.Board.c_str(), RaceName(s.Race).c_str(), s.Level, s.Wins, s.Losses,
               static_cast<long>(s.Experience));
  }
  if (rows.empty()) out += "  (no players yet)\n";
  out += "\nHeroes of the league:\n";
  bool any = false;
  for (const LeagueRow& r : rows) {
    if (!r.Player.WonOn) continue;
    any = true;
    out += "  " + r.Player.Alias + " of " + r.Board + ", " + FormatDate(*r.Player.WonOn) + "\n";
  }
  if (!any) out += "  (none yet)\n";
}

}  // namespace

std::string StatusText(const GameDir& dir, const LeagueConfig& c, const Date& today) {
  const LeagueState st = LoadState(dir);
  std::string out = "League " + c.LeagueName + " (key " + c.LeagueKey + "): this board is " +
                    c.BoardName + ", " + FormatFtnAddress(c.BoardAddress) +
                    (c.Forward ? ", the hub" : "") + "\n";
  out += st.LastExport ? "Last export: number " + std::to_string(st.Sequence) + " on " +
                             FormatDate(*st.LastExport) + "\n"
                       : std::string("No export yet\n");
  Members(out, c, st, today);
  Table(out, LeagueStandings(dir, c, st, today));
  out += "\nAcross the league:\n";
  for (const StoredNews& n : st.News) out += "  " + FormatDate(n.On) + " " + n.Text + "\n";
  if (st.News.empty()) out += "  (no news)\n";
  if (!st.Pending.empty())
    out += "\n" + std::to_string(st.Pending.size()) + " league letters wait to be filed\n";
  out += "\nRefused packets (kept in " + c.Refused.string() + "):\n";
  for (const RefusedPacket& r : st.Refused)
    out += "  " + r.When + " " + r.KeptAs + ": " + r.Reason + "\n";
  if (st.Refused.empty()) out += "  (none)\n";
  return out;
}

}  // namespace skarn::league
