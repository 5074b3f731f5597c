// The two score bulletins the BBS shows: the ten characters with the most experience, as an ANSI
// picture and as a plain-text box, rewritten on every exit.
#pragma once

#include <span>
#include <string>

#include "common/records.h"
#include "game/core/session.h"

namespace skarn {

// players in ranked order (at most the first ten are shown).
std::string AnsiBulletin(std::span<const PlayerRecord> ranked);
std::string PlainBulletin(std::span<const PlayerRecord> ranked);

void WriteBulletins(Session& s);

}  // namespace skarn
