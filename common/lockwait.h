// How long a node waits for a game file another node holds before the lock stop: zyr.ctl's
// LOCKWAIT, in milliseconds, a keyword the door kit keeps for the game. A BBS on a slow shared
// disk may want longer; a test wants far less than the default.
#pragma once

#include <map>
#include <string>

#include "common/gamefiles.h"

namespace skarn {

inline constexpr int DefaultLockWaitMs = 9000;
inline constexpr int MaxLockWaitMs = 60000;

// Sets the lock wait of `options` to the sysop's. A value that is
// no whole number of milliseconds from 1 to MaxLockWaitMs keeps the default and gives a message
// for the sysop's log.
[[nodiscard]] std::string ApplyLockWait(GameDirOptions& options,
                                        const std::map<std::string, std::string>& settings);

}  // namespace skarn
