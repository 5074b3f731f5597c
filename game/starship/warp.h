// Bridge W, the warp: known planets, passages, the stages of a jump and what it runs into.
#pragma once

#include <map>
#include <string>

#include "game/core/session.h"
#include "game/starship/battle.h"
#include "game/starship/borg.h"

namespace skarn {

// What a jump can run into.
struct WarpHazards {
  EncounterResult (*Enemy)(Session&, int enemyNumber);
  BorgResult (*Borg)(Session&);
  void (*Fortress)(Session&);
};
// The hazards of the game as built so far.
[[nodiscard]] WarpHazards GameHazards();

// zyr.ctl's WARPFLASH ON|OFF (absent: ON) into the session; a message for the sysop's log when
// the value is neither, which leaves the flashes on.
[[nodiscard]] std::string ApplyWarpFlash(Session& s,
                                         const std::map<std::string, std::string>& settings);

// Bridge W (after the check of the day's jumps): choose a known planet and jump there.
void Warp(Session& s);
void WarpWith(Session& s, const WarpHazards& hazards);
// The passage text of a jump from planet `from` to `to`, empty when there is none.
[[nodiscard]] std::string PassageName(int from, int to);

}  // namespace skarn
