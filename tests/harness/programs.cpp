#include "tests/harness/programs.h"

#include <sys/syscall.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

std::filesystem::path Bin(const std::string& name) {
  const char* other = std::getenv("SKARN_PROGRAMS_DIR");
  return std::filesystem::path(other != nullptr && *other != '\0' ? other : SKARN_BIN_DIR) / name;
}

std::filesystem::path SourceDir() { return std::filesystem::path(SKARN_SOURCE_DIR); }

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

RunResult Run(const Launch& launch, std::chrono::milliseconds timeout) {
  auto terminal = Terminal::Start(launch);
  RunResult result;
  result.Status = terminal->WaitExit(timeout);
  result.Output = terminal->RawOutput();
  return result;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spew(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

bool InLockWait(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return in >> number && number == SYS_fcntl;
}

::testing::AssertionResult BuildGameDir(const std::filesystem::path& dir) {
  Launch launch;
  launch.Argv = {Bin("skarndata").string(), "build", (SourceDir() / "data").string(), dir.string()};
  RunResult result;
  try {
    result = Run(launch);
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << e.what();
  }
  if (result.Status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "skarndata build " << dir.string() << " ended with "
         << (result.Status ? "status " + std::to_string(*result.Status) : std::string("no exit"))
         << ":\n"
         << result.Output;
}

}  // namespace harness
