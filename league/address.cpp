#include "league/address.h"

#include <charconv>
#include <cstdio>

namespace skarn::league {
namespace {

// A decimal number of one to five digits, no sign, within `max`.
std::optional<int> Part(std::string_view text, int max) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  const auto colon = text.find(':');
  const auto slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  const auto zone = Part(text.substr(0, colon), 4095);
  const auto net = Part(text.substr(colon + 1, slash - colon - 1), 65535);
  const auto node = Part(text.substr(slash + 1), 65535);
  if (!zone || !net || !node || *zone == 0) return std::nullopt;
  return FtnAddress{*zone, *net, *node};
}

std::string FormatFtnAddress(const FtnAddress& address) {
  return std::to_string(address.Zone) + ":" + std::to_string(address.Net) + "/" +
         std::to_string(address.Node);
}

std::filesystem::path ZoneOutbound(const std::filesystem::path& mainOutbound, int defaultZone,
                                   const FtnAddress& address) {
  if (address.Zone == defaultZone) return mainOutbound;
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, ".%03x", static_cast<unsigned>(address.Zone));
  std::filesystem::path folder = mainOutbound;
  // "outb/" names the same folder as "outb": the zone's folder stands beside it.
  if (!folder.has_filename()) folder = folder.parent_path();
  folder += suffix;
  return folder;
}

std::string NodeBaseName(const FtnAddress& address) {
  char name[16];
  std::snprintf(name, sizeof name, "%04x%04x", static_cast<unsigned>(address.Net),
                static_cast<unsigned>(address.Node));
  return name;
}

}  // namespace skarn::league
