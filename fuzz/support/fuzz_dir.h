// What the fuzz targets share: a scratch game directory for the readers that take their bytes
// from a game file, and a way to end a run loudly when a property does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/gamefiles.h"

namespace fuzz {

// One directory for the whole fuzzing process, emptied of game files before each input; writes
// skip fsync (nothing here has to survive a crash) and a lock is never waited for.
class ScratchDir {
 public:
  static ScratchDir& Get();
  skarn::GameDir& Dir() { return dir_; }
  const std::filesystem::path& Path() const { return path_; }
  // Empties the directory and puts `bytes` in as `name`.
  void Put(std::string_view name, std::string_view bytes);
  // Another file beside it, without emptying first.
  void Add(std::string_view name, std::string_view bytes);
  void Clear();

 private:
  ScratchDir();
  std::filesystem::path path_;
  skarn::GameDir dir_;
};

// The whole file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// For a target over several readers: the first byte picks one, the rest is its input.
void PickReader(const std::uint8_t* data, std::size_t size,
                std::initializer_list<void (*)(std::string_view)> readers);

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Aborts with the message, so libFuzzer keeps the input that broke the property.
[[noreturn]] void Fail(std::string_view what);
inline void Require(bool holds, std::string_view what) {
  if (!holds) Fail(what);
}

}  // namespace fuzz
