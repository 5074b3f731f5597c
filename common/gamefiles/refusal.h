// What the game refuses to open under a game file's name: a link that leads where it may not, a
// file that is not a regular one, a file larger than any game file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/gamefiles.h"

namespace skarn::gamefiles {

[[noreturn]] void Refuse(const std::filesystem::path& path, const std::string& why);
// Refuses a file of `size` bytes when no game file comes near it.
void RefuseOversized(const std::filesystem::path& path, std::uint64_t size);

// The file a name stands for, through any links its rule allows.
std::filesystem::path FinalTarget(const std::filesystem::path& root,
                                  const std::filesystem::path& path, LinkRule links);

// Opens the file a name stands for, which must be a regular file: a pipe would hang the game, a
// device never end. Never blocks in the open. -1 with errno set when it cannot be opened (ENOENT:
// it is missing).
// `size`, where given, gets the file's size as it was opened.
int OpenRegular(const std::filesystem::path& root, const std::filesystem::path& path, int flags,
                LinkRule links, std::uint64_t* size = nullptr);

}  // namespace skarn::gamefiles
