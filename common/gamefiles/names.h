// The names the module keeps to itself, which names are game files, and the byte of the lock file
// a name is guarded by.
#pragma once

#include <cstdint>
#include <string_view>

namespace skarn::gamefiles {

inline constexpr const char* kLockFileName = ".skarnoth.lock";
// The holds of running games (slots, characters under attack, the day's maintenance) live in a
// file of their own: every lock of a game file would otherwise walk past a hundred holds in the
// kernel's list, and every probe of a hold past every file lock.
inline constexpr const char* kHoldFileName = ".skarnoth.hold";

// FNV-1a, spelled out so every build and every node picks the same byte for a name.
inline std::uint64_t LockOffset(std::string_view key) {
  std::uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h & ((1ULL << 62) - 1);
}

inline bool IsValidName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos &&
         name != kLockFileName && name != kHoldFileName;
}

}  // namespace skarn::gamefiles
