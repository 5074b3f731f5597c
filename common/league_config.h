// The league file, league.toml in the game directory: which league this board plays in, who it
// is there, the member boards and their secrets, and the mailer's folders. No file: the board is
// in no league and nothing of the league runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"

namespace skarn::league {

// A board's FTN address, zone:net/node.
struct FtnAddress {
  int Zone = 0;  // 1..4095 (three hex digits in a folder name)
  int Net = 0;   // 0..65535
  int Node = 0;  // 0..65535
  friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
  friend auto operator<=>(const FtnAddress&, const FtnAddress&) = default;
};

// "zone:net/node" in decimal, nothing else (no point, no domain); nothing when out of range.
[[nodiscard]] std::optional<FtnAddress> ParseFtnAddress(std::string_view text);
std::string FormatFtnAddress(const FtnAddress& address);

inline constexpr std::string_view LeagueFileName = "league.toml";

// The mailer's flow-file kinds: when the mailer sends what the file names.
enum class Flavour { Normal, Crash, Direct, Hold };
// ".flo", ".clo", ".dlo" or ".hlo".
std::string_view FlowExtension(Flavour flavour);

struct Member {
  std::string Name;  // how players address its board: ALIAS@NAME
  FtnAddress Address;
  std::string Secret;             // shared with this board alone; empty when reached via a hub
  std::optional<FtnAddress> Via;  // the hub that carries its packets, a member linked directly
};

struct LeagueConfig {
  std::string LeagueName;
  std::string LeagueKey;  // the league's identity in every packet: another league's is refused
  std::string BoardName;
  FtnAddress BoardAddress;
  bool Forward = false;            // a hub: passes on packets between the members it links
  int AgeOutDays = 14;             // a board silent this long leaves the standings
  std::filesystem::path Outbound;  // the mailer's main outbound
  int OutboundZone = 0;            // the zone the mailer keeps in the main outbound
  std::filesystem::path Inbound;   // where the mailer puts what it receives
  std::filesystem::path Refused;   // where refused packets are kept for the sysop
  league::Flavour FlowKind = league::Flavour::Normal;
  int BusyWaitSeconds = 20;  // how long a link the mailer holds is waited for
  std::vector<Member> Members;

  const Member* FindMember(const FtnAddress& address) const;
  // Without regard to case.
  const Member* FindMemberByName(std::string_view name) const;
  // The member whose link carries packets for `to`: itself, or its hub.
  const Member* LinkFor(const Member& to) const;
};

struct ConfigResult {
  std::optional<LeagueConfig> Config;
  std::vector<std::string> Errors;  // "file:line: key: what is wrong (value)", one per fault
};

// Every fault is reported, not only the first; a file with any fault gives no configuration.
[[nodiscard]] ConfigResult ParseLeagueConfig(std::string_view text, std::string_view fileName);

// league.toml of the game directory; nothing (and no errors) when there is none.
[[nodiscard]] ConfigResult LoadLeagueConfig(const GameDir& dir);

}  // namespace skarn::league
