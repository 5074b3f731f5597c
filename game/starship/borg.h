// The Borg, met in the warp: only phasers with a frequency adjuster beat them.
#pragma once

#include "game/core/session.h"

namespace skarn {

enum class BorgResult { Beaten, Lost, NothingMet };
// The Borg: only phasers with a frequency adjuster beat them; a lost battle costs one system.
BorgResult BorgEncounter(Session& s);

}  // namespace skarn
