#include "league/address.h"

#include <charconv>
#include <cstdio>

namespace skarn::league {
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
