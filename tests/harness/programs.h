#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/harness/terminal.h"

namespace harness {

// A program of this build (build/bin/NAME), or of the build whose bin/ folder
// SKARN_PROGRAMS_DIR names: the same tests then drive that build's programs.
std::filesystem::path Bin(const std::string& name);
// The source tree, for the game content under data/.
std::filesystem::path SourceDir();
// A size a test takes from the environment (a long run by hand), or `fallback`.
int EnvNumber(const char* name, int fallback);

struct RunResult {
  std::optional<int> Status;  // nullopt: still running at the timeout, then killed
  std::string Output;         // everything it wrote to its terminal
};

// Runs a program to its end under a pty, for tools that ask nothing.
RunResult Run(const Launch& launch, std::chrono::milliseconds timeout = std::chrono::seconds(60));

// A whole file as bytes (empty when it cannot be read).
std::string Slurp(const std::filesystem::path& path);
// Writes `bytes` to `path`, making its folder first.
void Spew(const std::filesystem::path& path, const std::string& bytes);

// True while the process waits in a system call for a file lock (the kernel's queue of a
// blocking fcntl lock).
bool InLockWait(pid_t pid);

// Builds a complete game directory in `dir` from the content in the source tree with skarndata.
::testing::AssertionResult BuildGameDir(const std::filesystem::path& dir);

}  // namespace harness
