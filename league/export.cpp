// The night's packets: this board's standings, the milestones its players reached since the last
// export, and the league mail its players wrote, one packet for every member.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <tuple>

#include "common/messages.h"
#include "common/users.h"
#include "league/league.h"
#include "league/mailer.h"

namespace skarn::league {
namespace {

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

// A packet the mailer would not take waits in the game directory as
// "league-held-Z-N-N-SEQ.slp" (the member's address and the export's number) for the next export.
constexpr std::string_view kHeldPrefix = "league-held-";

std::string HeldName(const FtnAddress& to, std::uint64_t sequence) {
  return std::string(kHeldPrefix) + std::to_string(to.Zone) + "-" + std::to_string(to.Net) + "-" +
         std::to_string(to.Node) + "-" + std::to_string(sequence) + std::string(PacketExtension);
}

struct Held {
  std::string Name;
  FtnAddress To;
  std::uint64_t Sequence = 0;
};

std::optional<Held> ParseHeldName(const std::string& name) {
  if (!name.starts_with(kHeldPrefix) || !name.ends_with(PacketExtension)) return std::nullopt;
  const std::string middle =
      name.substr(kHeldPrefix.size(), name.size() - kHeldPrefix.size() - PacketExtension.size());
  unsigned zone = 0, net = 0, node = 0;
  unsigned long long sequence = 0;
  char end = 0;
  if (std::sscanf(middle.c_str(), "%u-%u-%u-%llu%c", &zone, &net, &node, &sequence, &end) != 4)
    return std::nullopt;
  const auto to = ParseFtnAddress(std::to_string(zone) + ":" + std::to_string(net) + "/" +
                                  std::to_string(node));
  if (!to) return std::nullopt;
  return Held{name, *to, sequence};
}

// Attaches the packet, or keeps it for the next export. True when attached.
bool Send(GameDir& dir, const LeagueConfig& c, const Member& m, std::uint64_t sequence,
          const std::string& bytes, bool heldBefore, RunReport& report) {
  const Member* link = c.LinkFor(m);
  const std::string name = PacketFileName(c.BoardAddress, c.BoardAddress, m.Address, sequence);
  const AttachResult sent = AttachFile(c, link->Address, name, bytes);
  const std::string what = "packet " + std::to_string(sequence) + " for " + m.Name + " (" +
                           FormatFtnAddress(m.Address) + ")";
  if (!sent.Error.empty()) {
    if (!heldBefore) dir.ReplaceFile(HeldName(m.Address, sequence), bytes);
    report.Errors.push_back(what + ": " + sent.Error + "; kept for the next export");
    return false;
  }
  report.Lines.push_back(what + (heldBefore ? " (held back before)" : "") +
                         (link != &m ? " through " + link->Name : std::string()) + ": " +
                         sent.Packet.string() + ", listed in " + sent.Flow.string());
  return true;
}

// What earlier exports could not attach goes first, oldest first, so members take the nights in
// their order. A packet for a board that left the league goes with it.
void SendHeld(GameDir& dir, const LeagueConfig& c, RunReport& report) {
  std::vector<Held> held;
  for (const std::string& name : dir.ListFiles())
    if (auto h = ParseHeldName(name)) held.push_back(*h);
  std::ranges::sort(held, [](const Held& a, const Held& b) {
    return std::tie(a.To, a.Sequence) < std::tie(b.To, b.Sequence);
  });
  for (const Held& h : held) {
    const Member* m = c.FindMember(h.To);
    const auto bytes = m ? dir.ReadFile(h.Name) : std::nullopt;
    if (!m || !bytes || Send(dir, c, *m, h.Sequence, *bytes, true, report)) dir.DeleteFile(h.Name);
  }
}

}  // namespace

std::uint64_t NextSequence(std::uint64_t last, const Date& today) {
  return std::max<std::uint64_t>(last + 1, static_cast<std::uint64_t>(DayNumber(today)) * 1000 + 1);
}

RunReport Export(GameDir& dir, const LeagueConfig& c, const DateTime& now) {
  RunReport report;
  const auto hold = ClaimRun(dir, report);
  if (!hold) return report;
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
    PruneNews(st, today);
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

  SendHeld(dir, c, report);
  for (const Member& m : c.Members) {
    Packet p = base;
    p.To = m.Address;
    for (const LeagueMail& letter : mail.Mail)
      if (letter.ToBoard == m.Name) p.Mail.push_back(letter);
    (void)Send(dir, c, m, p.Sequence, EncodePacket(p, c.LinkFor(m)->Secret), false, report);
  }
  return report;
}

}  // namespace skarn::league
