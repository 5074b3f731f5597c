// The files a played game directory holds besides the shipped ones, read by the game's own
// readers, so the check reports what a node or the editor would report as damaged.
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/settings.h"
#include "common/users.h"
#include "data/tool/datatool.h"

namespace datatool {

std::vector<std::string> CheckRuntimeFiles(const std::filesystem::path& gameDir) {
  std::vector<std::string> faults;
  const skarn::GameDir dir(gameDir);
  const auto add = [&](std::string message) {
    if (!message.empty()) faults.push_back(std::move(message));
  };
  add(skarn::InspectSettings(dir).Message);
  add(skarn::UsersFileDamage(dir));
  add(skarn::ReadMaintenanceDate(dir).Message);
  return faults;
}

}  // namespace datatool
