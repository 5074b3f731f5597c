#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/harness/terminal.h"

namespace harness {

// A program of this build (build/bin/NAME).
std::filesystem::path Bin(const std::string& name);
// The source tree, for the game content under data/.
std::filesystem::path SourceDir();

struct RunResult {
  std::optional<int> Status;  // nullopt: still running at the timeout, then killed
  std::string Output;         // everything it wrote to its terminal
};

// Runs a program to its end under a pty, for tools that ask nothing.
RunResult Run(const Launch& launch, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// Builds a complete game directory in `dir` from the content in the source tree with skarndata.
::testing::AssertionResult BuildGameDir(const std::filesystem::path& dir);

}  // namespace harness
