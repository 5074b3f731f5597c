// A board's FTN address (zone:net/node) and where the mailer's Binkley-style outbound keeps
// the files for it: the zone's folder (the main outbound for the mailer's default zone,
// "outbound.ZZZ" in three hex digits for any other) and the node's name, net and node in four
// hex digits each.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace skarn::league {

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

// The outbound folder that holds `address`'s files, given the main outbound and the zone the
// mailer takes it for.
std::filesystem::path ZoneOutbound(const std::filesystem::path& mainOutbound, int defaultZone,
                                   const FtnAddress& address);
// "NNNNnnnn": the name the outbound gives a node's files before their extension.
std::string NodeBaseName(const FtnAddress& address);

}  // namespace skarn::league
