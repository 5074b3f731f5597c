// The league packet: what one board tells another each night, in a signed text format of our
// own. Lines end in LF; fields of a line are separated by one TAB; texts are bytes of the PC
// character set with every control byte stripped (so no text can hold a TAB or a line end).
//
//   SKARNOTH-LEAGUE 1                 magic and format version
//   league <key>                      the league's key
//   origin <zone:net/node>            the board whose day this is
//   sender <zone:net/node>            the board that signed this file (a hub passing it on)
//   to <zone:net/node>                the board it is for
//   date <YYYY-MM-DD>                 the origin's day
//   seq <n>                           the origin's export number, 1 and up, never reused
//   board <name>                      the origin's board name
//   player <alias> <race> <level> <wins> <losses> <experience> <won on YYYY-MM-DD or ->
//   news <YYYY-MM-DD> <text>
//   mail <to alias> <to board> <from alias> <subject> <YYYY-MM-DD> <body lines>
//   | <body line>                     as many as the mail line says
//   end
//   sig <64 hex digits>               HMAC-SHA256 of every byte before this line
//
// The header's eight lines come in that order; player, news and mail lines in any order after
// them. The reader checks the size and the signature before it reads anything else.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/league_state.h"
#include "league/address.h"

namespace skarn::league {

inline constexpr std::string_view PacketMagic = "SKARNOTH-LEAGUE";
inline constexpr int PacketVersion = 1;
inline constexpr std::size_t MaxPacketSize = 64 * 1024;
inline constexpr std::size_t MaxNews = 100;
inline constexpr std::size_t MaxMail = 100;

struct NewsLine {
  Date On;
  std::string Text;
  friend bool operator==(const NewsLine&, const NewsLine&) = default;
};

struct Packet {
  std::string LeagueKey;
  FtnAddress Origin, Sender, To;
  Date Written;
  std::uint64_t Sequence = 0;
  std::string BoardName;
  std::vector<Standing> Players;
  std::vector<NewsLine> News;
  std::vector<LeagueMail> Mail;
  friend bool operator==(const Packet&, const Packet&) = default;
};

// The packet's bytes, signed with `secret`. Texts are cleaned and numbers held to their bounds
// as they are written, so what is written always reads back.
std::string EncodePacket(const Packet& packet, std::string_view secret);

enum class Refusal {
  None,
  TooLarge,       // more than MaxPacketSize bytes
  NotAPacket,     // no magic line, no signature line
  Version,        // a format version this program does not know
  UnknownSender,  // no secret for the signer
  BadSignature,   // tampered with, or signed with another secret
  Malformed,      // signed but not of the format (a count, a number, a date out of bounds)
};
std::string_view RefusalName(Refusal refusal);

struct DecodedPacket {
  std::optional<Packet> Value;
  Refusal Why = Refusal::None;
  std::string Detail;                // for the sysop: which line, which value
  std::optional<FtnAddress> Sender;  // as the header named it, where it could be read
};

// The secret this board shares with a signer; nothing for a stranger.
using SecretFor = std::function<std::optional<std::string>(const FtnAddress&)>;

[[nodiscard]] DecodedPacket DecodePacket(std::string_view bytes, const SecretFor& secretFor);

}  // namespace skarn::league
