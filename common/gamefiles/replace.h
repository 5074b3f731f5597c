// The atomic replace: new contents written to a fresh temporary beside the file, synced, then
// renamed over it under the file's lock.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/gamefiles.h"

namespace skarn::gamefiles {

// The new contents of a file, written to a fresh temporary beside the file `path` names (through
// any links) and synced, waiting to be renamed over it. A temporary that is never put in place is
// removed again.
class PreparedReplace {
 public:
  PreparedReplace(const std::filesystem::path& root, const std::filesystem::path& path,
                  LinkRule links, std::string_view bytes, const GameDirOptions& options, bool sync);
  PreparedReplace(const PreparedReplace&) = delete;
  PreparedReplace& operator=(const PreparedReplace&) = delete;
  ~PreparedReplace() { Discard(); }

  // Under the file's exclusive lock: the new contents take the old one's place. Gives the folder
  // whose entry changed, to be synced once the lock is let go; nothing when none needs it.
  std::optional<std::filesystem::path> Commit();
  // The folder took no temporary: Commit would rewrite the file in place.
  bool InPlace() const { return temp_.empty(); }

 private:
  // Makes the temporary; -1 when the folder takes no new file.
  int CreateTemporary();
  void WriteTemporary(int fd, std::string_view bytes);
  void Discard();

  std::filesystem::path target_;
  std::filesystem::path dir_;
  std::filesystem::path temp_;  // empty: the folder takes no new file, or already renamed
  std::string inPlace_;         // the bytes for a rewrite in place
  const GameDirOptions& options_;
  bool sync_;
};

// Whether the file holds exactly `bytes`. Read without a lock: a file replaced by rename is seen
// whole, old or new, and a file seen half-way through a rewrite in place differs anyway.
bool SameBytes(const std::filesystem::path& root, const std::filesystem::path& path, LinkRule links,
               std::string_view bytes);

}  // namespace skarn::gamefiles
