// The mailer's folders: packets handed to it as file attaches in its Binkley-style outbound,
// and packets taken from its inbound. These folders belong to the mailer, not to the game, so
// they are written here with the mailer's own conventions rather than through the game files.
//
// An attach is the packet file in the outbound folder of the link's zone and one line
// "^/path/to/file" appended to the link's flow file NNNNnnnn.flo (.clo, .dlo, .hlo by flavour):
// '^' asks the mailer to delete the file once sent. The flow file is changed only while this
// program holds the link's busy flag NNNNnnnn.bsy, which the mailer also takes for a session,
// so the mailer never reads a line half written.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/league_config.h"
#include "league/address.h"

namespace skarn::league {

inline constexpr std::string_view PacketExtension = ".slp";

// Eight hex digits and ".slp", from the packet's own numbers, so the names of one night's
// packets differ in every inbound they reach.
std::string PacketFileName(const FtnAddress& origin, const FtnAddress& sender, const FtnAddress& to,
                           std::uint64_t sequence);

struct AttachResult {
  std::string Error;  // empty when attached
  std::filesystem::path Packet;
  std::filesystem::path Flow;
};

// A busy flag the mailer holds is waited for up to the league file's busy_wait.
[[nodiscard]] AttachResult AttachFile(const LeagueConfig& config, const FtnAddress& link,
                                      std::string_view fileName, std::string_view bytes);

// The files of the inbound that may be league packets: regular files named "*.slp" in any
// case, not hidden, in name order. Anything else there is the mailer's or another program's.
std::vector<std::filesystem::path> InboundPackets(const std::filesystem::path& inbound);

// At most `limit` + 1 bytes, so an oversized file is known as such without reading it all.
[[nodiscard]] std::optional<std::string> ReadLimited(const std::filesystem::path& path,
                                                     std::size_t limit);

// Moves a refused file into `folder` under `name` (renamed; copied and deleted where the folder
// is on another file system). The empty text when done, or what went wrong.
std::string MoveAside(const std::filesystem::path& file, const std::filesystem::path& folder,
                      const std::string& name);

}  // namespace skarn::league
