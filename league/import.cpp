// The packets the mailer received: each checked before anything in it is believed, applied whole
// or refused whole, passed on where this board is the hub, and its mail filed for the players.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "common/messages.h"
#include "common/sysoplog.h"
#include "league/league.h"
#include "league/mailer.h"

namespace skarn::league {
namespace fs = std::filesystem;
namespace {

struct Taken {
  fs::path File;
  Packet Value;
};

struct Batch {
  std::vector<Taken> Apply;
  std::vector<Taken> Forward;
  std::vector<RefusedPacket> Refused;
};

std::string Stamp(const DateTime& now) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", now.Year, now.Month, now.Day,
                now.Hour, now.Minute, now.Second);
  return text;
}

// A name of ours for a refused file: the sender's name for it is never used.
std::string RefusedName(const LeagueConfig& c, const DateTime& now) {
  char stem[32];
  std::snprintf(stem, sizeof stem, "%04d%02d%02d-%02d%02d%02d", now.Year, now.Month, now.Day,
                now.Hour, now.Minute, now.Second);
  for (int n = 1;; ++n) {
    const std::string name =
        std::string(stem) + "-" + std::to_string(n) + std::string(PacketExtension);
    std::error_code ec;
    if (!fs::exists(c.Refused / name, ec)) return name;
  }
}

void Refuse(Batch& batch, RunReport& report, const LeagueConfig& c, const fs::path& file,
            const std::string& reason, const DateTime& now) {
  const std::string kept = RefusedName(c, now);
  const std::string moved = MoveAside(file, c.Refused, kept);
  if (!moved.empty()) {
    report.Errors.push_back("refused " + file.filename().string() + " (" + reason + ") but " +
                            moved);
    return;
  }
  batch.Refused.push_back({Stamp(now), kept, reason});
  report.Lines.push_back("refused " + PacketText(file.filename().string(), 64) + ": " + reason +
                         "; kept as " + (c.Refused / kept).string());
}

std::optional<std::string> DirectSecret(const LeagueConfig& c, const FtnAddress& signer) {
  const Member* m = c.FindMember(signer);
  if (!m || m->Via || m->Secret.empty()) return std::nullopt;
  return m->Secret;
}

Batch Sort(const LeagueConfig& c, const LeagueState& st, const DateTime& now, RunReport& report) {
  Batch batch;
  const SecretFor secretFor = [&](const FtnAddress& a) { return DirectSecret(c, a); };
  for (const fs::path& file : InboundPackets(c.Inbound)) {
    const auto bytes = ReadLimited(file, MaxPacketSize);
    if (!bytes) continue;  // gone meanwhile
    DecodedPacket d = DecodePacket(*bytes, secretFor);
    if (!d.Value) {
      std::string reason(RefusalName(d.Why));
      if (!d.Detail.empty()) reason += ": " + PacketText(d.Detail, 120);
      Refuse(batch, report, c, file, reason, now);
      continue;
    }
    const Verdict v = Judge(*d.Value, c, st, now.Today());
    if (v.What == Verdict::Kind::Refuse)
      Refuse(batch, report, c, file, PacketText(v.Reason, 160), now);
    else
      (v.What == Verdict::Kind::Apply ? batch.Apply : batch.Forward).push_back({file, *d.Value});
  }
  // Oldest first, so a board's days are taken in the order they were played.
  std::ranges::sort(batch.Apply, [](const Taken& a, const Taken& b) {
    return std::tie(a.Value.Origin, a.Value.Sequence) < std::tie(b.Value.Origin, b.Value.Sequence);
  });
  return batch;
}

// A packet taken leaves the inbound; one that cannot (the mailer's user owns the folder) would
// be refused as a replay at every import after, so the sysop hears of it.
void RemoveTaken(const fs::path& file, RunReport& report) {
  std::error_code ec;
  if (!fs::remove(file, ec) && ec)
    report.Errors.push_back("cannot delete " + file.string() +
                            " from the inbound: " + ec.message() +
                            " (give skarnleague's user write access to the inbound)");
}

void Forward(const LeagueConfig& c, const Taken& t, RunReport& report) {
  const Member* to = c.FindMember(t.Value.To);
  Packet p = t.Value;
  p.Sender = c.BoardAddress;
  const std::string name = PacketFileName(p.Origin, p.Sender, p.To, p.Sequence);
  const AttachResult sent = AttachFile(c, to->Address, name, EncodePacket(p, to->Secret));
  if (!sent.Error.empty()) {
    report.Errors.push_back("cannot pass on " + t.File.filename().string() + " to " + to->Name +
                            " (left in the inbound for the next import): " + sent.Error);
    return;
  }
  RemoveTaken(t.File, report);
  report.Lines.push_back("passed on packet " + std::to_string(p.Sequence) + " of " +
                         FormatFtnAddress(p.Origin) + " to " + to->Name);
}

// Files the mail the state holds, one letter at a time: each leaves the state once it is in the
// message base.
void FileMail(GameDir& dir, RunReport& report) {
  while (true) {
    const LeagueState st = LoadState(dir);
    if (st.Pending.empty()) return;
    const PendingMail p = st.Pending.front();
    Message message;
    message.Status = 'R';
    message.Date = MessageDate(p.Mail.Written);
    for (char ch : p.Mail.ToAlias)
      message.To += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    message.From = p.Mail.FromAlias + "@" + p.FromBoard;
    for (char& ch : message.From)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    message.Subject = p.Mail.Subject;
    message.Body = p.Mail.Body;
    const auto saved = SaveMessage(dir, message, MessageOrigin::Automatic);
    if (!saved) {
      report.Errors.push_back("the message base has no number left; league mail waits");
      return;
    }
    UpdateState(dir, [](LeagueState& s) {
      if (s.Pending.empty()) return false;
      s.Pending.erase(s.Pending.begin());
      return true;
    });
    report.Lines.push_back("filed mail from " + message.From + " to " + message.To +
                           " as message " + std::to_string(saved->Number));
  }
}

}  // namespace

RunReport Import(GameDir& dir, const LeagueConfig& c, const DateTime& now) {
  RunReport report;
  const auto hold = ClaimRun(dir, report);
  if (!hold) return report;
  const Date today = now.Today();
  Batch batch = Sort(c, LoadState(dir), now, report);
  for (const Taken& t : batch.Forward) Forward(c, t, report);

  std::vector<const Taken*> applied;
  UpdateState(dir, [&](LeagueState& st) {
    applied.clear();
    for (const Taken& t : batch.Apply)
      if (ApplyPacket(t.Value, c, st, today)) applied.push_back(&t);
    st.Refused.insert(st.Refused.end(), batch.Refused.begin(), batch.Refused.end());
    if (st.Refused.size() > RefusedKept)
      st.Refused.erase(st.Refused.begin(), st.Refused.end() - static_cast<long>(RefusedKept));
    return !applied.empty() || !batch.Refused.empty();
  });
  for (const Taken& t : batch.Apply) {
    const bool took = std::ranges::find(applied, &t) != applied.end();
    if (took) {
      RemoveTaken(t.File, report);
      report.Lines.push_back("took packet " + std::to_string(t.Value.Sequence) + " of " +
                             t.Value.BoardName + " (" + FormatFtnAddress(t.Value.Origin) + "), " +
                             FormatDate(t.Value.Written) + ": " +
                             std::to_string(t.Value.Players.size()) + " players");
    } else {
      // The same packet twice in one inbound: the second copy is a replay.
      Batch again;
      Refuse(again, report, c, t.File,
             "already taken (number " + std::to_string(t.Value.Sequence) + ")", now);
      UpdateState(dir, [&](LeagueState& st) {
        st.Refused.insert(st.Refused.end(), again.Refused.begin(), again.Refused.end());
        return !again.Refused.empty();
      });
      batch.Refused.insert(batch.Refused.end(), again.Refused.begin(), again.Refused.end());
    }
  }
  for (const RefusedPacket& r : batch.Refused)
    AppendSysopLog(dir, now, 0, "league packet refused: " + r.Reason, r.KeptAs);
  FileMail(dir, report);
  return report;
}

}  // namespace skarn::league
