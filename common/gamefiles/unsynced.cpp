#include "common/gamefiles/unsynced.h"

#include <unistd.h>

#include <utility>

#include "common/gamefiles/io.h"

namespace skarn {

GameDir::Unsynced::~Unsynced() {
  for (const Kept& k : kept_) ::close(k.Fd);
}

void GameDir::Unsynced::Keep(int fd, const std::filesystem::path& path, const std::string& name) {
  const std::lock_guard<std::mutex> guard(mutex_);
  kept_.push_back({fd, path, name});
}

std::vector<GameDir::Unsynced::Kept> GameDir::Unsynced::Take() {
  const std::lock_guard<std::mutex> guard(mutex_);
  return std::exchange(kept_, {});
}

void GameDir::KeepForNextSync(int fd, const std::filesystem::path& path,
                              const std::string& name) const {
  unsynced_->Keep(fd, path, name);
}

void GameDir::SyncKept() const {
  std::vector<Unsynced::Kept> kept = unsynced_->Take();
  for (std::size_t i = 0; i < kept.size(); ++i) {
    try {
      gamefiles::SyncFd(kept[i].Fd, kept[i].Path);
    } catch (...) {
      for (std::size_t j = i; j < kept.size(); ++j) ::close(kept[j].Fd);
      throw;
    }
    ::close(kept[i].Fd);
    if (options_.OnFileSync) options_.OnFileSync(kept[i].Name);
  }
}

}  // namespace skarn
