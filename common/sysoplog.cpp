#include "common/sysoplog.h"

#include <cstdio>

namespace skarn {
namespace {

void AppendClean(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
  }
}

}  // namespace

std::string CleanLogText(std::string_view text) {
  std::string out;
  AppendClean(out, text);
  return out;
}

std::string SysopLogName(int daysAgo) {
  std::string name(SysopLogFileName);
  if (daysAgo > 0) name += "." + std::to_string(daysAgo);
  return name;
}

std::string FormatSysopLogLine(const DateTime& when, int node, std::string_view what,
                               std::string_view file) {
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d node %d: ", when.Year,
                when.Month, when.Day, when.Hour, when.Minute, when.Second, node);
  std::string line = stamp;
  AppendClean(line, what);
  if (!file.empty()) {
    line += " [";
    AppendClean(line, file);
    line += "]";
  }
  return line + "\r\n";
}

bool AppendSysopLog(GameDir& dir, const DateTime& when, int node, std::string_view what,
                    std::string_view file) {
  const std::string line = FormatSysopLogLine(when, node, what, file);
  try {
    dir.WithExclusive(SysopLogFileName, [&](LockedFile& f) {
      // A line cut short by a crash is ended first, so the next one starts on its own.
      const std::uint64_t size = f.Size();
      const auto last = size > 0 ? f.ReadAt(size - 1, 1) : std::nullopt;
      f.Append(last && *last != "\n" ? "\r\n" + line : line);
    });
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void RotateSysopLog(GameDir& dir) {
  // Like the log's lines, its rotation never stops the maintenance that runs it.
  try {
    dir.DeleteFile(SysopLogName(SysopLogDaysKept));
    for (int n = SysopLogDaysKept - 1; n >= 0; --n)
      dir.RenameFile(SysopLogName(n), SysopLogName(n + 1));
  } catch (const std::exception&) {
  }
}

}  // namespace skarn
