// The night's packets: this board's standings, the milestones its players reached since the last
// export, and the league mail its players wrote, one packet for every member.
#include <algorithm>
#include <cctype>

#include "common/messages.h"
#include "common/users.h"
#include "league/league.h"
#include "league/mailer.h"

namespace skarn::league {
namespace {

const OwnMilestones* FindOwn(const std::vector<OwnMilestones>& own, std::string_view alias) {
  const auto it = std::ranges::find(own, alias, &OwnMilestones::Alias);
  return it == own.end() ? nullptr : &*it;
}

// Private messages written since the last export to "ALIAS@BOARD", BOARD a member's name.
struct Outgoing {
  std::int32_t Highest = 0;  // the highest message number looked at
  std::vector<LeagueMail> Mail;
  std::vector<std::string> Unknown;  // addressed to a board that is no member
};

Outgoing CollectMail(const GameDir& dir, const LeagueConfig& c, std::int32_t mark,
                     const Date& today) {
  const MessageFiles files = ListMessageFiles(dir);
  // A base started over numbers from 1 again: what it holds now is all new.
  if (files.empty() || files.rbegin()->first < mark) mark = 0;
  Outgoing out{mark, {}, {}};
  for (auto it = files.upper_bound(mark); it != files.end(); ++it) {
    out.Highest = std::max(out.Highest, it->first);
    const auto message = ReadMessage(dir, files, it->first);
    if (!message || message->Status != 'R') continue;
    const auto at = message->To.find('@');
    if (at == std::string::npos || at == 0) continue;
    const std::string board = message->To.substr(at + 1);
    const Member* member = c.FindMemberByName(board);
    if (!member) {
      out.Unknown.push_back("message " + std::to_string(it->first) + " to " + message->To);
      continue;
    }
    out.Mail.push_back({PacketText(message->To.substr(0, at), AliasWidth),
                        member->Name,
                        PacketText(message->From, AliasWidth),
                        PacketText(message->Subject, SubjectWidth),
                        today,
                        {}});
    for (const std::string& line : message->Body)
      if (out.Mail.back().Body.size() < MaxBodyLines)
        out.Mail.back().Body.push_back(PacketText(line, LineWidth));
  }
  return out;
}

// The milestones reached since the last export become news; the state then remembers them.
std::vector<NewsLine> Milestones(const std::vector<Standing>& now,
                                 const std::vector<PlayerRecord>& records, const LeagueConfig& c,
                                 LeagueState& st, const Date& today) {
  std::vector<NewsLine> news;
  std::vector<OwnMilestones> own;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const Standing& s = now[i];
    const OwnMilestones* before = FindOwn(st.Own, s.Alias);
    OwnMilestones m{s.Alias, records[i].DefeatedBorg != 0, s.Level >= 21,
                    before ? before->WonOn : std::nullopt};
    const std::string who = s.Alias + " of " + c.BoardName;
    if (m.Borg && !(before && before->Borg)) news.push_back({today, who + " defeats the Borg!"});
    if (m.Level21 && !(before && before->Level21))
      news.push_back({today, who + " reaches level 21!"});
    if (records[i].WonGame && !m.WonOn) {
      m.WonOn = today;
      news.push_back({today, who + " defeats Lord Knull and wins the game!"});
    }
    if (!records[i].WonGame) m.WonOn.reset();  // a reset character plays anew
    own.push_back(std::move(m));
  }
  st.Own = std::move(own);
  return news;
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

}  // namespace

std::uint64_t NextSequence(std::uint64_t last, const Date& today) {
  return std::max<std::uint64_t>(last + 1, static_cast<std::uint64_t>(DayNumber(today)) * 1000 + 1);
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

RunReport Export(GameDir& dir, const LeagueConfig& c, const DateTime& now) {
  RunReport report;
  const auto hold = dir.ClaimHold(LeagueRunHold);
  if (!hold) {
    report.Errors.push_back(std::string(RunningElsewhere));
    return report;
  }
  const Date today = now.Today();
  const std::vector<PlayerRecord> records = NamedRecords(dir);
  const Outgoing mail = CollectMail(dir, c, LoadState(dir).MailMark, today);
  for (const std::string& u : mail.Unknown)
    report.Errors.push_back(u + ": no member of the league has that name; not sent");

  Packet base;
  UpdateState(dir, [&](LeagueState& st) {
    std::vector<Standing> standings;
    for (const PlayerRecord& r : records) standings.push_back(StandingOf(r));
    base.News = Milestones(standings, records, c, st, today);
    for (std::size_t i = 0; i < standings.size(); ++i) standings[i].WonOn = st.Own[i].WonOn;
    for (const NewsLine& n : base.News) st.News.push_back({n.On, c.BoardName, n.Text});
    base.Players = std::move(standings);
    base.Sequence = st.Sequence = NextSequence(st.Sequence, today);
    st.LastExport = today;
    st.MailMark = mail.Highest;
    return true;
  });
  base.LeagueKey = c.LeagueKey;
  base.Origin = base.Sender = c.BoardAddress;
  base.Written = today;
  base.BoardName = c.BoardName;

  for (const Member& m : c.Members) {
    Packet p = base;
    p.To = m.Address;
    for (const LeagueMail& letter : mail.Mail)
      if (letter.ToBoard == m.Name) p.Mail.push_back(letter);
    const Member* link = c.LinkFor(m);
    const std::string name = PacketFileName(p.Origin, p.Sender, p.To, p.Sequence);
    const AttachResult sent = AttachFile(c, link->Address, name, EncodePacket(p, link->Secret));
    const std::string to = m.Name + " (" + FormatFtnAddress(m.Address) + ")";
    if (!sent.Error.empty()) {
      report.Errors.push_back("packet " + std::to_string(p.Sequence) + " for " + to + ": " +
                              sent.Error);
      continue;
    }
    report.Lines.push_back("packet " + std::to_string(p.Sequence) + " for " + to +
                           (link != &m ? " through " + link->Name : std::string()) + ": " +
                           sent.Packet.string() + ", listed in " + sent.Flow.string());
  }
  return report;
}

}  // namespace skarn::league
