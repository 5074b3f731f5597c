// A board's FTN address (zone:net/node) and where the mailer's Binkley-style outbound keeps
// the files for it: the zone's folder (the main outbound for the mailer's default zone,
// "outbound.ZZZ" in three hex digits for any other) and the node's name, net and node in four
// hex digits each.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/league_config.h"

namespace skarn::league {

// The outbound folder that holds `address`'s files, given the main outbound and the zone the
// mailer takes it for.
std::filesystem::path ZoneOutbound(const std::filesystem::path& mainOutbound, int defaultZone,
                                   const FtnAddress& address);
// "NNNNnnnn": the name the outbound gives a node's files before their extension.
std::string NodeBaseName(const FtnAddress& address);

}  // namespace skarn::league
