#include "common/lockwait.h"

#include <algorithm>
#include <charconv>

namespace skarn {

namespace {

void SetWait(GameDirOptions& options, int milliseconds) {
  options.LockWait = std::chrono::milliseconds(milliseconds);
}

}  // namespace

std::string ApplyLockWait(GameDirOptions& options,
                          const std::map<std::string, std::string>& settings) {
  SetWait(options, DefaultLockWaitMs);
  const auto found = settings.find("LOCKWAIT");
  if (found == settings.end()) return {};
  const std::string& text = found->second;
  int milliseconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      milliseconds < 1 || milliseconds > MaxLockWaitMs) {
    return "LOCKWAIT " + text + ": a number of milliseconds from 1 to " +
           std::to_string(MaxLockWaitMs) + " is needed; the default (" +
           std::to_string(DefaultLockWaitMs) + ") stays";
  }
  SetWait(options, milliseconds);
  return {};
}

}  // namespace skarn
