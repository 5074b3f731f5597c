// The sysop's log, skarnoth.log in the game directory: errors, lock stops, refused start-ups and
// maintenance runs, one line each, for a sysop whose BBS throws the door's standard error away.
// A line is "YYYY-MM-DD HH:MM:SS node N: what", and " [file]" when one file is concerned. The
// daily maintenance rotates it with the news: the last days stay as skarnoth.log.1 (yesterday)
// up to skarnoth.log.7.
#pragma once

#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/gamefiles.h"

namespace skarn {

inline constexpr std::string_view SysopLogFileName = "skarnoth.log";
inline constexpr int SysopLogDaysKept = 7;

// The name of the log `daysAgo` rotations back (0 = today's).
std::string SysopLogName(int daysAgo);

// `text` with every control character a space: one line, whatever a file or a caller put in it.
std::string CleanLogText(std::string_view text);

// One line with its CR LF; control characters in `what` and `file` become spaces, so a line is
// always one line.
std::string FormatSysopLogLine(const DateTime& when, int node, std::string_view what,
                               std::string_view file = {});

// Appends one line under the log's lock. The log never stops a game: a log that cannot be
// written (locked through every attempt, a full disk, a read-only folder) is skipped and false
// returned.
bool AppendSysopLog(GameDir& dir, const DateTime& when, int node, std::string_view what,
                    std::string_view file = {});

// Today's log becomes skarnoth.log.1, each older one moves one day back, the oldest goes; a
// rename that fails leaves the logs where they are.
void RotateSysopLog(GameDir& dir);

}  // namespace skarn
