#include "league/packet.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "league/signature.h"

namespace skarn::league {
namespace {

constexpr std::string_view kRaces = "HKCRFV";
constexpr std::string_view kSigPrefix = "\nsig ";

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const auto at = text.find(by, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

template <typename T>
std::optional<T> Number(std::string_view text, T low, T high) {
  if (text.empty() || text.size() > 20 || text[0] == '+' || (text.size() > 1 && text[0] == '0'))
    return std::nullopt;
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

long long Clamp(long long value, long long low, long long high) {
  return std::clamp(value, low, high);
}

std::string Optional(const std::optional<Date>& date) { return date ? FormatDate(*date) : "-"; }

// The reading of a signed packet's lines; the first fault ends it.
class Parser {
 public:
  explicit Parser(std::string_view body) : lines_(Split(body, '\n')) {}

  std::string Fault() const { return fault_; }

  std::optional<Packet> Read() {
    Packet p;
    if (!Header(p)) return std::nullopt;
    while (at_ < lines_.size()) {
      const std::string_view line = lines_[at_++];
      if (line == "end") return at_ == lines_.size() ? std::optional(p) : Fail("lines after end");
      if (!Item(line, p)) return std::nullopt;
    }
    return Fail("no end line");
  }

 private:
  std::nullopt_t Fail(std::string what) {
    if (fault_.empty()) fault_ = "line " + std::to_string(at_) + ": " + what;
    return std::nullopt;
  }

  std::optional<std::string_view> Field(std::string_view name) {
    if (at_ >= lines_.size()) return Fail("the header ends early");
    const std::string_view line = lines_[at_++];
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ')
      return Fail("expected the " + std::string(name) + " line");
    return line.substr(name.size() + 1);
  }

  std::optional<FtnAddress> AddressField(std::string_view name) {
    const auto text = Field(name);
    if (!text) return std::nullopt;
    const auto address = ParseFtnAddress(*text);
    if (!address) return Fail("the " + std::string(name) + " address does not read");
    return address;
  }

  bool Header(Packet& p) {
    at_ = 1;  // the magic line was read before the signature
    const auto key = Field("league");
    const auto origin = key ? AddressField("origin") : std::nullopt;
    const auto sender = origin ? AddressField("sender") : std::nullopt;
    const auto to = sender ? AddressField("to") : std::nullopt;
    const auto date = to ? Field("date") : std::nullopt;
    const auto written = date ? ParseDate(*date) : std::nullopt;
    if (date && !written) return Fail("the date does not read"), false;
    const auto seq = written ? Field("seq") : std::nullopt;
    const auto number = seq ? Number<std::uint64_t>(*seq, 1, 1ULL << 53) : std::nullopt;
    if (seq && !number) return Fail("the sequence number does not read"), false;
    const auto board = number ? Field("board") : std::nullopt;
    if (!board) return false;
    p.LeagueKey = PacketText(*key, 16);
    p.Origin = *origin;
    p.Sender = *sender;
    p.To = *to;
    p.Written = *written;
    p.Sequence = *number;
    p.BoardName = PacketText(*board, BoardNameWidth);
    return true;
  }

  bool Item(std::string_view line, Packet& p) {
    const auto fields = Split(line, '\t');
    const auto space = fields[0].find(' ');
    if (space == std::string_view::npos) return Fail("a line of no known kind"), false;
    const std::string_view kind = fields[0].substr(0, space);
    std::vector<std::string_view> values{fields[0].substr(space + 1)};
    values.insert(values.end(), fields.begin() + 1, fields.end());
    if (kind == "player") return Player(values, p);
    if (kind == "news") return News(values, p);
    if (kind == "mail") return Mail(values, p);
    return Fail("a line of no known kind"), false;
  }

  bool Player(const std::vector<std::string_view>& v, Packet& p) {
    if (p.Players.size() >= MaxPlayers)
      return Fail("more than " + std::to_string(MaxPlayers) + " players"), false;
    if (v.size() != 7)
      return Fail("a player line of " + std::to_string(v.size()) + " fields"), false;
    Standing s;
    s.Alias = PacketText(v[0], AliasWidth);
    const auto level = Number<int>(v[2], 1, 21);
    const auto wins = Number<int>(v[3], 0, 32767);
    const auto losses = Number<int>(v[4], 0, 32767);
    const auto experience = Number<std::int32_t>(v[5], 0, 2147483647);
    const bool raceOk = v[1].size() == 1 && kRaces.find(v[1][0]) != std::string_view::npos;
    const auto won = v[6] == "-" ? std::optional<Date>() : ParseDate(v[6]);
    if (s.Alias.empty() || !raceOk || !level || !wins || !losses || !experience ||
        (v[6] != "-" && !won))
      return Fail("a player line out of bounds"), false;
    s.Race = v[1][0];
    s.Level = *level;
    s.Wins = *wins;
    s.Losses = *losses;
    s.Experience = *experience;
    s.WonOn = won;
    p.Players.push_back(std::move(s));
    return true;
  }

  bool News(const std::vector<std::string_view>& v, Packet& p) {
    if (p.News.size() >= MaxNews) return Fail("too many news lines"), false;
    const auto on = v.size() == 2 ? ParseDate(v[0]) : std::nullopt;
    const std::string text = v.size() == 2 ? PacketText(v[1], LineWidth) : std::string();
    if (!on || text.empty()) return Fail("a news line that does not read"), false;
    p.News.push_back({*on, text});
    return true;
  }

  bool Mail(const std::vector<std::string_view>& v, Packet& p) {
    if (p.Mail.size() >= MaxMail) return Fail("too much mail"), false;
    if (v.size() != 6) return Fail("a mail line of " + std::to_string(v.size()) + " fields"), false;
    LeagueMail m;
    m.ToAlias = PacketText(v[0], AliasWidth);
    m.ToBoard = PacketText(v[1], BoardNameWidth);
    m.FromAlias = PacketText(v[2], AliasWidth);
    m.Subject = PacketText(v[3], SubjectWidth);
    const auto written = ParseDate(v[4]);
    const auto lines = Number<std::size_t>(v[5], 0, MaxBodyLines);
    if (m.ToAlias.empty() || m.FromAlias.empty() || m.Subject.empty() || !written || !lines)
      return Fail("a mail line out of bounds"), false;
    m.Written = *written;
    for (std::size_t i = 0; i < *lines; ++i) {
      if (at_ >= lines_.size() || !lines_[at_].starts_with("|"))
        return Fail("a mail body shorter than its count"), false;
      std::string_view body = lines_[at_++].substr(1);
      if (body.starts_with(" ")) body.remove_prefix(1);
      m.Body.push_back(PacketText(body, LineWidth));
    }
    p.Mail.push_back(std::move(m));
    return true;
  }

  std::vector<std::string_view> lines_;
  std::size_t at_ = 0;
  std::string fault_;
};

// The sender named on line 4, read before the signature is checked so its secret can be found.
std::optional<FtnAddress> SenderOf(std::string_view body) {
  const auto lines = Split(body.substr(0, std::min<std::size_t>(body.size(), 512)), '\n');
  if (lines.size() < 5 || !lines[3].starts_with("sender ")) return std::nullopt;
  return ParseFtnAddress(lines[3].substr(7));
}

}  // namespace

std::string EncodePacket(const Packet& p, std::string_view secret) {
  std::string out = std::string(PacketMagic) + " " + std::to_string(PacketVersion) + "\n";
  out += "league " + PacketText(p.LeagueKey, 16) + "\n";
  out += "origin " + FormatFtnAddress(p.Origin) + "\n";
  out += "sender " + FormatFtnAddress(p.Sender) + "\n";
  out += "to " + FormatFtnAddress(p.To) + "\n";
  out += "date " + FormatDate(p.Written) + "\n";
  out += "seq " + std::to_string(std::max<std::uint64_t>(p.Sequence, 1)) + "\n";
  out += "board " + PacketText(p.BoardName, BoardNameWidth) + "\n";
  for (std::size_t i = 0; i < p.Players.size() && i < MaxPlayers; ++i) {
    const Standing& s = p.Players[i];
    const char race = kRaces.find(s.Race) == std::string_view::npos ? 'H' : s.Race;
    out += "player " + PacketText(s.Alias, AliasWidth) + "\t" + race + "\t" +
           std::to_string(Clamp(s.Level, 1, 21)) + "\t" + std::to_string(Clamp(s.Wins, 0, 32767)) +
           "\t" + std::to_string(Clamp(s.Losses, 0, 32767)) + "\t" +
           std::to_string(Clamp(s.Experience, 0, 2147483647)) + "\t" + Optional(s.WonOn) + "\n";
  }
  for (std::size_t i = 0; i < p.News.size() && i < MaxNews; ++i)
    out += "news " + FormatDate(p.News[i].On) + "\t" + PacketText(p.News[i].Text, LineWidth) + "\n";
  for (std::size_t i = 0; i < p.Mail.size() && i < MaxMail; ++i) {
    const LeagueMail& m = p.Mail[i];
    const std::size_t lines = std::min(m.Body.size(), MaxBodyLines);
    out += "mail " + PacketText(m.ToAlias, AliasWidth) + "\t" +
           PacketText(m.ToBoard, BoardNameWidth) + "\t" + PacketText(m.FromAlias, AliasWidth) +
           "\t" + PacketText(m.Subject, SubjectWidth) + "\t" + FormatDate(m.Written) + "\t" +
           std::to_string(lines) + "\n";
    for (std::size_t j = 0; j < lines; ++j) out += "| " + PacketText(m.Body[j], LineWidth) + "\n";
  }
  out += "end";
  const std::string signature = SignatureOf(secret, out + "\n");
  return out + "\nsig " + signature + "\n";
}

std::string_view RefusalName(Refusal refusal) {
  switch (refusal) {
    case Refusal::None:
      return "accepted";
    case Refusal::TooLarge:
      return "too large";
    case Refusal::NotAPacket:
      return "not a league packet";
    case Refusal::Version:
      return "a format version not known here";
    case Refusal::UnknownSender:
      return "from a board that is no member";
    case Refusal::BadSignature:
      return "bad signature";
    case Refusal::Malformed:
      return "malformed";
  }
  return "refused";
}

DecodedPacket DecodePacket(std::string_view bytes, const SecretFor& secretFor) {
  DecodedPacket d;
  auto refuse = [&](Refusal why, std::string detail) {
    d.Why = why;
    d.Detail = std::move(detail);
    return d;
  };
  if (bytes.size() > MaxPacketSize)
    return refuse(Refusal::TooLarge, std::to_string(bytes.size()) + " bytes");
  const std::string magic = std::string(PacketMagic) + " ";
  if (!bytes.starts_with(magic)) return refuse(Refusal::NotAPacket, "no magic line");
  const auto firstEnd = bytes.find('\n');
  if (firstEnd == std::string_view::npos) return refuse(Refusal::NotAPacket, "one line");
  if (bytes.substr(magic.size(), firstEnd - magic.size()) != std::to_string(PacketVersion))
    return refuse(Refusal::Version, std::string(PacketText(bytes.substr(0, firstEnd), 40)));
  const std::size_t sigSize = kSigPrefix.size() + SignatureHexSize + 1;
  if (bytes.size() < sigSize || !bytes.ends_with("\n") ||
      bytes.substr(bytes.size() - sigSize, kSigPrefix.size()) != kSigPrefix)
    return refuse(Refusal::NotAPacket, "no signature line");
  const std::string_view signedPart = bytes.substr(0, bytes.size() - sigSize + 1);
  const std::string_view signature =
      bytes.substr(bytes.size() - SignatureHexSize - 1, SignatureHexSize);
  d.Sender = SenderOf(signedPart);
  if (!d.Sender) return refuse(Refusal::Malformed, "no sender line");
  const auto secret = secretFor(*d.Sender);
  if (!secret) return refuse(Refusal::UnknownSender, "signed by " + FormatFtnAddress(*d.Sender));
  if (!SignatureMatches(*secret, signedPart, signature))
    return refuse(Refusal::BadSignature, "claims to be from " + FormatFtnAddress(*d.Sender));
  Parser parser(signedPart.substr(0, signedPart.size() - 1));
  d.Value = parser.Read();
  if (!d.Value) return refuse(Refusal::Malformed, parser.Fault());
  return d;
}

}  // namespace skarn::league
