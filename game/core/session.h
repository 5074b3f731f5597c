// One caller's visit: the state every location reads and changes, passed by reference.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/hidden_keys.h"
#include "common/random.h"
#include "common/records.h"
#include "door/door.h"

namespace skarn {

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
  std::optional<Presence> SlotHold;  // this game's hold on its slot, for other nodes to see
  bool BorgFightUnderway = false;
  bool ResetInProgress = false;
  DateTime Today;
  int TriviaCount = 0;
  // zyr.ctl's WARPFLASH: false draws a jump's stages as a calm line instead of full-screen
  // flashes, for callers whom flashing light harms; the stages' timing and rolls stay the same.
  bool WarpFlash = true;
  // Shows a page that has arrived for this node. Paging sits above the locations that check for
  // pages, so the program installs it; a session without it sees no pages.
  void (*ShowIncomingPage)(Session&) = nullptr;
  // Wakes a menu's wait for a key when a page file arrives (made at the first such wait).
  std::optional<DirWatch> PageWatch;
  // The sysop's log (the program sends it to standard error); a session without it logs nothing.
  std::function<void(const std::string&)> LogForSysop;

  int R(int n) { return Rng.R(n); }
};

}  // namespace skarn
