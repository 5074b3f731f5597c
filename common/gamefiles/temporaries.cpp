#include "common/gamefiles/temporaries.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "common/gamefiles.h"
#include "common/gamefiles/locks.h"
#include "common/gamefiles/names.h"

namespace skarn {
namespace gamefiles {

std::string TemporaryName(const std::string& file, long pid, unsigned n) {
  return "." + file + "." + std::to_string(pid) + "." + std::to_string(n) + ".tmp";
}

namespace {
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 18 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::optional<Temporary> ParseTemporaryName(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(".tmp")) return std::nullopt;
  std::string_view rest = name.substr(1, name.size() - 1 - 4);
  const std::size_t nDot = rest.rfind('.');
  if (nDot == std::string_view::npos || !AllDigits(rest.substr(nDot + 1))) return std::nullopt;
  rest = rest.substr(0, nDot);
  const std::size_t pidDot = rest.rfind('.');
  if (pidDot == std::string_view::npos || !AllDigits(rest.substr(pidDot + 1))) return std::nullopt;
  Temporary t;
  t.File = std::string(rest.substr(0, pidDot));
  t.Pid = std::stol(std::string(rest.substr(pidDot + 1)));
  if (t.Pid < 1 || t.Pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  return t;
}

}  // namespace gamefiles

int GameDir::ClearStaleTemporaries() {
  std::vector<std::string> names;
  try {
    names = ListFiles();
  } catch (const FileError&) {
    return 0;  // an unreadable folder: the files themselves tell soon enough
  }
  int cleared = 0;
  for (const std::string& name : names) {
    const std::optional<gamefiles::Temporary> temp = gamefiles::ParseTemporaryName(name);
    if (!temp || !gamefiles::IsValidName(temp->File)) continue;
    try {
      // A writer holds this lock from making its temporary to renaming it, so with the lock ours
      // nobody is writing this one by that name; one written under a path (a bulletin named by
      // its path has a lock of its own) is still told by its process being alive.
      Lock lock(*this, temp->File, true);
      if (::kill(static_cast<pid_t>(temp->Pid), 0) == 0 || errno != ESRCH) continue;
      const std::filesystem::path path = root_ / name;
      if (::unlink(path.c_str()) == 0) ++cleared;
    } catch (const LockStop&) {
      // Busy: left for a later start.
    }
  }
  return cleared;
}

}  // namespace skarn
