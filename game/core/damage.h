// Damage found in a shared file, told to both who can act on it.
#pragma once

#include <string>

#include "game/core/session.h"

namespace skarn {

// On the caller's screen in colour 12 (the caller may be the sysop, or tell one) and in the
// sysop's log. Nothing for an empty message.
void ReportDamage(Session& s, const std::string& message);

}  // namespace skarn
