// A fresh game directory for each test, and its files as bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "door/testing/temp_dir.h"

namespace skarn::testing {

using door::testing::TempDir;

class GameDirTest : public ::testing::Test {
 protected:
  // The file as it lies on disk; empty when it is missing.
  std::string Disk(const std::string& name) const;
  void WriteDisk(const std::string& name, const std::string& bytes) const;
  // A second node that gives up at once, so a held lock shows without waiting.
  GameDir Impatient() const;

  TempDir dir_;
  const std::filesystem::path root_ = dir_.path();
};

// Names of the entries of a folder, hidden ones too, in order.
std::vector<std::string> Entries(const std::filesystem::path& dir);

}  // namespace skarn::testing
