// A fresh directory for one test, and the files in it as bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace door::testing {

// Made under the system's temporary folder and named after the running test, removed with
// everything in it when the test ends, unless SKARN_KEEP_TEMP is set (then its path is printed to
// standard error so the files can be looked at).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (and the folders above it) below the directory; names are relative to it.
  // Gives the file's full path.
  std::filesystem::path Write(std::string_view name, std::string_view bytes) const;
  // The file's bytes; throws std::runtime_error when it cannot be read.
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace door::testing
