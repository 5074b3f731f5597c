#include "common/testing/game_dir.h"

#include <algorithm>

namespace skarn::testing {

std::string GameDirTest::Disk(const std::string& name) const {
  return dir_.Exists(name) ? dir_.Read(name) : std::string();
}

void GameDirTest::WriteDisk(const std::string& name, const std::string& bytes) const {
  dir_.Write(name, bytes);
}

GameDir GameDirTest::Impatient() const {
  GameDirOptions options;
  options.LockWait = std::chrono::milliseconds(0);
  return GameDir(root_, options);
}

std::vector<std::string> Entries(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace skarn::testing
