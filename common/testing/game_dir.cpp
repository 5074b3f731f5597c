#include "common/testing/game_dir.h"

namespace skarn::testing {

std::string GameDirTest::Disk(const std::string& name) const {
  return dir_.Exists(name) ? dir_.Read(name) : std::string();
}

void GameDirTest::WriteDisk(const std::string& name, const std::string& bytes) const {
  dir_.Write(name, bytes);
}

}  // namespace skarn::testing
