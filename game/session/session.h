// One caller's visit: the state every location reads and changes, passed by reference.
#pragma once

#include <string>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/random.h"
#include "common/records.h"
#include "door/door.h"

namespace skarn {

// Letters of the hidden three-key sequences; ours, so a sysop can change them without touching
// the fixed layout of sysop.cfg.
struct HiddenKeys {
  char Help[3] = {'X', 'Z', 'J'};    // help menu: 10000 credits
  char Combat[3] = {'Z', 'J', 'V'};  // street fight; none of them a fight-menu key
};

// The program ends on purpose (a refusal at the title, the ANSI check, a full game); it unwinds to
// the program's end, where the exit routine runs.
struct EndProgram {};

struct Session {
  Session(door::Door& line, GameDir& files, Random& rng, const Clock& clock)
      : Line(line), Files(files), Rng(rng), Clk(clock) {}

  door::Door& Line;
  GameDir& Files;
  Random& Rng;
  const Clock& Clk;

  PlayerRecord CurrentPlayer{};
  int CurrentRecordNumber = 1;
  PlanetRecord CurrentPlanet{};
  std::string GalaxyName;
  SettingsRecord Settings{};
  HiddenKeys Hidden;

  bool QuitRequested = false;
  bool ContinueFromTitle = true;
  bool HoldsPageSlot = false;
  bool BorgFightUnderway = false;
  bool ResetInProgress = false;
  DateTime Today;
  int TriviaCount = 0;

  int R(int n) { return Rng.R(n); }
};

}  // namespace skarn
