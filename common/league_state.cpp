#include "common/league_state.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace skarn::league {
namespace {

constexpr std::string_view kMagic = "SKARNOTH-LEAGUE-STATE 1";

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = line.find('\t', start);
    parts.push_back(line.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

template <typename T>
std::optional<T> Num(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<Date> OptionalDate(std::string_view text, bool& ok) {
  if (text == "-") return std::nullopt;
  const auto date = ParseDate(text);
  ok = ok && date.has_value();
  return date;
}

std::string DateOrDash(const std::optional<Date>& date) { return date ? FormatDate(*date) : "-"; }

std::vector<std::uint64_t> SeenList(std::string_view text) {
  std::vector<std::uint64_t> seen;
  std::size_t start = 0;
  while (start < text.size() && seen.size() < SeenWindow) {
    const auto comma = text.find(',', start);
    const auto part = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (const auto n = Num<std::uint64_t>(part)) seen.push_back(*n);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  std::ranges::sort(seen);
  return seen;
}

// A standing as a state line holds it: the packet's own check, so both read alike.
std::optional<Standing> ReadStanding(const std::vector<std::string_view>& f, std::size_t from) {
  if (f.size() != from + 7) return std::nullopt;
  Standing s;
  s.Alias = PacketText(f[from], AliasWidth);
  const auto level = Num<int>(f[from + 2]);
  const auto wins = Num<int>(f[from + 3]);
  const auto losses = Num<int>(f[from + 4]);
  const auto experience = Num<std::int32_t>(f[from + 5]);
  bool ok = !s.Alias.empty() && f[from + 1].size() == 1 &&
            std::string_view("HKCRFV").find(f[from + 1][0]) != std::string_view::npos && level &&
            *level >= 1 && *level <= 21 && wins && *wins >= 0 && *wins <= 32767 && losses &&
            *losses >= 0 && *losses <= 32767 && experience && *experience >= 0;
  s.WonOn = OptionalDate(f[from + 6], ok);
  if (!ok) return std::nullopt;
  s.Race = f[from + 1][0];
  s.Level = *level;
  s.Wins = *wins;
  s.Losses = *losses;
  s.Experience = *experience;
  return s;
}

void ReadLine(std::string_view line, LeagueState& st) {
  const auto f = Fields(line);
  const std::string_view kind = f[0];
  if (kind == "seq" && f.size() == 2) {
    st.Sequence = Num<std::uint64_t>(f[1]).value_or(st.Sequence);
  } else if (kind == "exported" && f.size() == 2) {
    st.LastExport = ParseDate(f[1]);
  } else if (kind == "mailmark" && f.size() == 2) {
    st.MailMark = std::max(0, Num<std::int32_t>(f[1]).value_or(0));
  } else if (kind == "own" && f.size() == 5) {
    bool ok = true;
    OwnMilestones m{PacketText(f[1], AliasWidth), f[2] == "1", f[3] == "1", OptionalDate(f[4], ok)};
    if (ok && !m.Alias.empty()) st.Own.push_back(std::move(m));
  } else if (kind == "board" && f.size() == 7) {
    const auto address = ParseFtnAddress(f[1]);
    const auto seq = Num<std::uint64_t>(f[3]);
    const auto last = ParseDate(f[4]);
    const auto received = ParseDate(f[5]);
    if (!address || !seq || !last || !received || st.FindBoard(*address)) return;
    st.Boards.push_back(
        {*address, PacketText(f[2], BoardNameWidth), *seq, *last, *received, SeenList(f[6]), {}});
  } else if (kind == "player" && f.size() == 9) {
    const auto address = ParseFtnAddress(f[1]);
    BoardState* board = address ? st.FindBoard(*address) : nullptr;
    const auto standing = ReadStanding(f, 2);
    if (board && standing && board->Players.size() < MaxPlayers)
      board->Players.push_back(*standing);
  } else if (kind == "news" && f.size() == 4) {
    const auto on = ParseDate(f[1]);
    const std::string text = PacketText(f[3], LineWidth);
    if (on && !text.empty()) st.News.push_back({*on, PacketText(f[2], BoardNameWidth), text});
  } else if (kind == "refused" && f.size() == 4) {
    st.Refused.push_back({PacketText(f[1], 19), PacketText(f[2], 64), PacketText(f[3], 200)});
  } else if (kind == "pending" && f.size() == 8) {
    const auto written = ParseDate(f[6]);
    if (!written) return;
    PendingMail p{PacketText(f[1], BoardNameWidth),
                  {PacketText(f[2], AliasWidth),
                   PacketText(f[3], BoardNameWidth),
                   PacketText(f[4], AliasWidth),
                   PacketText(f[5], SubjectWidth),
                   *written,
                   {}}};
    st.Pending.push_back(std::move(p));
  } else if (kind == "body" && f.size() == 2 && !st.Pending.empty() &&
             st.Pending.back().Mail.Body.size() < MaxBodyLines) {
    st.Pending.back().Mail.Body.push_back(PacketText(f[1], LineWidth));
  }
}

std::string StandingFields(const Standing& s) {
  return s.Alias + "\t" + s.Race + "\t" + std::to_string(s.Level) + "\t" + std::to_string(s.Wins) +
         "\t" + std::to_string(s.Losses) + "\t" + std::to_string(s.Experience) + "\t" +
         DateOrDash(s.WonOn);
}

std::string SeenText(const std::vector<std::uint64_t>& seen) {
  std::string text;
  for (std::uint64_t n : seen) text += (text.empty() ? "" : ",") + std::to_string(n);
  return text.empty() ? "-" : text;
}

}  // namespace

std::string PacketText(std::string_view text, std::size_t width) {
  std::string clean;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) clean += c;
    if (clean.size() == width) break;
  }
  return clean;
}

std::string FormatDate(const Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::clamp(date.Year, 0, 9999),
                std::clamp(date.Month, 0, 99), std::clamp(date.Day, 0, 99));
  return text;
}

std::optional<Date> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto parsed = ParseIsoDateTime(text);
  if (!parsed || parsed->Year < 1980) return std::nullopt;
  return parsed->Today();
}

long DayNumber(const Date& date) {
  using namespace std::chrono;
  const year_month_day ymd{year{date.Year}, month{static_cast<unsigned>(date.Month)},
                           day{static_cast<unsigned>(date.Day)}};
  return static_cast<long>(sys_days(ymd).time_since_epoch().count());
}

BoardState* LeagueState::FindBoard(const FtnAddress& address) {
  const auto it = std::ranges::find(Boards, address, &BoardState::Address);
  return it == Boards.end() ? nullptr : &*it;
}

const BoardState* LeagueState::FindBoard(const FtnAddress& address) const {
  const auto it = std::ranges::find(Boards, address, &BoardState::Address);
  return it == Boards.end() ? nullptr : &*it;
}

LeagueState ParseState(std::string_view bytes) {
  LeagueState st;
  if (!bytes.starts_with(kMagic)) return st;
  std::size_t start = 0;
  while (start < bytes.size()) {
    auto end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    if (start > 0) ReadLine(bytes.substr(start, end - start), st);
    start = end + 1;
  }
  return st;
}

std::string FormatState(const LeagueState& st) {
  std::string out = std::string(kMagic) + "\n";
  out += "seq\t" + std::to_string(st.Sequence) + "\n";
  out += "exported\t" + DateOrDash(st.LastExport) + "\n";
  out += "mailmark\t" + std::to_string(st.MailMark) + "\n";
  for (const OwnMilestones& m : st.Own)
    out += "own\t" + m.Alias + "\t" + (m.Borg ? "1" : "0") + "\t" + (m.Level21 ? "1" : "0") + "\t" +
           DateOrDash(m.WonOn) + "\n";
  for (const BoardState& b : st.Boards) {
    const std::string address = FormatFtnAddress(b.Address);
    out += "board\t" + address + "\t" + b.Name + "\t" + std::to_string(b.LastSequence) + "\t" +
           FormatDate(b.LastDate) + "\t" + FormatDate(b.ReceivedOn) + "\t" + SeenText(b.Seen) +
           "\n";
    for (const Standing& s : b.Players)
      out += "player\t" + address + "\t" + StandingFields(s) + "\n";
  }
  for (const StoredNews& n : st.News)
    out += "news\t" + FormatDate(n.On) + "\t" + n.Board + "\t" + n.Text + "\n";
  for (const RefusedPacket& r : st.Refused)
    out += "refused\t" + r.When + "\t" + r.KeptAs + "\t" + r.Reason + "\n";
  for (const PendingMail& p : st.Pending) {
    const LeagueMail& m = p.Mail;
    out += "pending\t" + p.FromBoard + "\t" + m.ToAlias + "\t" + m.ToBoard + "\t" + m.FromAlias +
           "\t" + m.Subject + "\t" + FormatDate(m.Written) + "\t" + std::to_string(m.Body.size()) +
           "\n";
    for (const std::string& line : m.Body) out += "body\t" + line + "\n";
  }
  return out;
}

LeagueState LoadState(const GameDir& dir) {
  const auto bytes = dir.ReadFile(StateFileName);
  return bytes ? ParseState(*bytes) : LeagueState{};
}

void UpdateState(GameDir& dir, const std::function<bool(LeagueState&)>& change) {
  dir.Update(StateFileName, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    LeagueState st = old ? ParseState(*old) : LeagueState{};
    if (!change(st)) return std::nullopt;
    return FormatState(st);
  });
}

const OwnMilestones* FindOwn(const std::vector<OwnMilestones>& own, std::string_view alias) {
  const auto it = std::ranges::find(own, alias, &OwnMilestones::Alias);
  return it == own.end() ? nullptr : &*it;
}

std::vector<PlayerRecord> NamedRecords(const GameDir& dir) {
  std::vector<PlayerRecord> records = ScanPlayers(dir);
  std::erase_if(records, [](const PlayerRecord& r) {
    return PacketText(r.Alias.View(), AliasWidth).empty();
  });
  if (records.size() > MaxPlayers) records.resize(MaxPlayers);
  return records;
}

Standing StandingOf(const PlayerRecord& r) {
  Standing s;
  s.Alias = PacketText(r.Alias.View(), AliasWidth);
  s.Race = std::string_view("HKCRFV").find(r.Race) == std::string_view::npos ? 'H' : r.Race;
  s.Level = std::clamp<int>(r.Level, 1, 21);
  s.Wins = std::max<int>(0, r.Wins);
  s.Losses = std::max<int>(0, r.Losses);
  s.Experience = std::max<std::int32_t>(0, r.Experience);
  return s;
}

std::vector<Standing> OwnStandings(const GameDir& dir, const LeagueState& state) {
  std::vector<Standing> standings;
  for (const PlayerRecord& r : NamedRecords(dir)) {
    standings.push_back(StandingOf(r));
    if (const OwnMilestones* m = FindOwn(state.Own, standings.back().Alias); m && r.WonGame)
      standings.back().WonOn = m->WonOn;
  }
  return standings;
}

bool AgedOut(const BoardState& b, int ageOutDays, const Date& today) {
  return DayNumber(today) - DayNumber(b.ReceivedOn) > ageOutDays;
}

std::vector<LeagueRow> LeagueStandings(const GameDir& dir, const LeagueConfig& c,
                                       const LeagueState& st, const Date& today) {
  std::vector<LeagueRow> rows;
  for (const Standing& s : OwnStandings(dir, st)) rows.push_back({s, c.BoardName});
  for (const BoardState& b : st.Boards) {
    // A board that left the league, or went silent, no longer stands in the table.
    if (!c.FindMember(b.Address) || AgedOut(b, c.AgeOutDays, today)) continue;
    for (const Standing& s : b.Players) rows.push_back({s, b.Name});
  }
  std::ranges::stable_sort(rows, [](const LeagueRow& a, const LeagueRow& b) {
    return a.Player.Experience > b.Player.Experience;
  });
  return rows;
}

}  // namespace skarn::league
