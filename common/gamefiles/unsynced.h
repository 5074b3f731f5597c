// Files written WithNextSync: their descriptors stay open until this GameDir next syncs a write of
// its own, which syncs them too before it returns.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/gamefiles.h"

namespace skarn {

class GameDir::Unsynced {
 public:
  Unsynced() = default;
  Unsynced(const Unsynced&) = delete;
  Unsynced& operator=(const Unsynced&) = delete;
  ~Unsynced();

  void Keep(int fd, const std::filesystem::path& path, const std::string& name);
  // Hands over what is kept (the caller syncs and closes it).
  struct Kept {
    int Fd;
    std::filesystem::path Path;
    std::string Name;
  };
  std::vector<Kept> Take();

 private:
  std::mutex mutex_;
  std::vector<Kept> kept_;
};

}  // namespace skarn
