// What every part of the game-files module does with a descriptor: whole reads and writes that go
// on after an interruption, syncs, and failures that name the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace skarn::gamefiles {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err);

// Writes all of `bytes`: at `offset` where one is given, else where the descriptor stands.
void WriteAll(int fd, std::string_view bytes, std::optional<std::uint64_t> offset,
              const std::filesystem::path& path);
// Reads up to `size` bytes at `offset` into `into`; gives how many (fewer at the file's end).
// A read that comes short at or past `end` (where the file ended a moment before) is taken for
// the end without another read to see it.
std::size_t PReadUpTo(int fd, std::uint64_t offset, char* into, std::size_t size,
                      const std::filesystem::path& path,
                      std::uint64_t end = std::numeric_limits<std::uint64_t>::max());

void SyncFd(int fd, const std::filesystem::path& path);
void SyncDirectory(const std::filesystem::path& dir);

}  // namespace skarn::gamefiles
