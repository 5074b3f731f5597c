// Bridge W: the jump to a known planet, through its warp stages and what they may bring.
#include "game/starship/warp.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/core/menu.h"
#include "game/starship/battle.h"
#include "game/starship/borg.h"
#include "game/starship/fortress.h"

namespace skarn {
namespace {

void RefuseBlank(door::Door& line, std::string_view text) {
  BlankLines(line, 1);
  SayLinesAndPause(line, 12, {text});
}

// Two to a row, stopping at the first planet whose coordinates are not known.
void ShowKnownPlanets(Session& s, const std::vector<PlanetRecord>& planets) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  line.ClearScreen();
  SayLines(line, 15, {"Known Planets"});
  SayLines(line, 9, {"-------------"});
  BlankLines(line, 1);
  for (int i = 1; i <= PlanetCount && p.KnownPlanet(i); ++i) {
    if (i == PlanetCount && p.WonGame) continue;
    if (static_cast<std::size_t>(i) > planets.size()) break;
    SayRuns(line, {{9, i <= 9 ? " <" : "<"},
                   {15, std::to_string(i)},
                   {9, "> "},
                   {13, Untrusted(line, planets[i - 1].Name.View())}});
    if (i % 2 == 1)
      AtColumn(line, 40);
    else
      line.WriteLine();
  }
}

// The planet typed, or nothing after a refusal (which costs no jump) or 0.
std::optional<int> AskDestination(Session& s, std::size_t charted) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  line.MoveCursor(1, 20);
  WriteAlternating(line, 15, 13, {"Warp to which planet, or 0 to quit : "});
  const std::optional<std::int16_t> typed = ParseInt16(line.ReadLine());
  if (!typed || *typed < 0 || *typed > PlanetCount || (*typed == PlanetCount && p.WonGame)) {
    RefuseBlank(line, "The nav computer was unable to interpret your request.");
    return std::nullopt;
  }
  const int n = *typed;
  if (n == 0) return std::nullopt;
  if (n == s.CurrentPlanet.Number) {
    RefuseBlank(line, "You are already at that planet.");
    return std::nullopt;
  }
  if (!p.KnownPlanet(n)) {
    RefuseBlank(line, "You do not have the coordinates to that planet yet.");
    return std::nullopt;
  }
  if (static_cast<std::size_t>(n) > charted) {
    RefuseBlank(line, "The nav computer holds no chart of that planet.");
    return std::nullopt;
  }
  return n;
}

void LayInCourse(door::Door& line, const std::string& passage) {
  BlankLines(line, 1);
  SayRuns(line, {{13, "You lay in a course for the "}});
  line.SetColors(15, 1);
  line.Write(passage);
  SetBackground(line, 0);
  line.WriteLine();
  BlankLines(line, 1);
  SayLines(line, 15, {"Course set.  Hit any key to engage."});
  line.ReadKey();
}

void Flash(door::Door& line) {
  for (int background : {1, 4, 2}) {
    SetBackground(line, background);
    line.ClearScreen();
    WaitHundredths(line, 20);
  }
}

// The same three beats as a flash, as dots on one line: `begun` says the line is on the screen
// (an encounter's screen replaces it, so the next stage starts it again).
void CalmStage(door::Door& line, bool& begun) {
  if (!begun) {
    SetBackground(line, 0);
    line.ClearScreen();
    SayRuns(line, {{11, "  Warp drive engaged "}});
    begun = true;
  }
  for (int beat = 0; beat < 3; ++beat) {
    line.Write(".");
    WaitHundredths(line, 20);
  }
}

// The stages of one jump; false when it was cut short and the ship went back.
bool RunStages(Session& s, const WarpHazards& hazards, int enemyNumber) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  bool met = false;
  bool calmLine = false;
  for (int stage = 0; stage < p.Ship.ShipSpeed; ++stage) {
    if (s.WarpFlash)
      Flash(line);
    else
      CalmStage(line, calmLine);
    int roll = s.R(100) + 1;
    if (met || p.Ship.Cloaked) roll = 99;
    if (roll <= 7 || (roll == 66 && p.Level > 6)) calmLine = false;
    if (roll <= 7) {
      SetBackground(line, 0);
      line.ClearScreen();
      met = true;
      const EncounterResult result = hazards.Enemy(s, enemyNumber);
      if (result == EncounterResult::ShipDefeated) {
        p.KnockedOut = 0;
        line.ClearScreen();
        SayLinesAndPause(
            line, 12,
            {"Being that your ship is damaged, you return to the planet from which you "
             "came."});
        return false;
      }
      if (result == EncounterResult::Fled) {
        line.ClearScreen();
        SayLinesAndPause(line, 14, {"You scurry back to the planet from which you came."});
        return false;
      }
    } else if (roll == 66 && p.Level > 6) {
      const BorgResult result = hazards.Borg(s);
      if (result == BorgResult::Lost) return false;
      if (result == BorgResult::Beaten) {
        met = true;
        p.DefeatedBorg = 1;
      }
    }
  }
  return true;
}

}  // namespace

std::string PassageName(int from, int to) {
  if (from <= 11 && to >= 12 && to <= 14) return " Russo Wormhole ";
  if ((from <= 14 && to >= 15) || (from >= 15 && to <= 14)) return " Skywalker Time Tunnel ";
  if (from >= 12 && from <= 14 && to <= 11) return " Barker Wormhole ";
  return "";
}

void Warp(Session& s) { WarpWith(s, GameHazards()); }

std::string ApplyWarpFlash(Session& s, const std::map<std::string, std::string>& settings) {
  const auto it = settings.find("WARPFLASH");
  if (it == settings.end()) return {};
  std::string value;
  for (const char c : it->second)
    value.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  if (value == "ON" || value == "OFF") {
    s.WarpFlash = value == "ON";
    return {};
  }
  return "zyr.ctl: WARPFLASH " + it->second + ": ON or OFF; the warp flashes stay on";
}

void WarpWith(Session& s, const WarpHazards& hazards) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!p.Ship.Orbiting) {
    SayLinesAndPause(line, 14,
                     {"  This ship is still docked.  You must take off before you can warp to",
                      "another planet."});
    return;
  }
  const std::vector<PlanetRecord> planets = LoadCatalogue<PlanetRecord>(s.Files, PlanetsFileName);
  ShowKnownPlanets(s, planets);
  const std::optional<int> chosen = AskDestination(s, planets.size());
  if (!chosen) return;
  const int n = *chosen;
  const int from = p.Planet;
  if (const std::string passage = PassageName(from, n); !passage.empty())
    LayInCourse(line, passage);
  const PlanetRecord destination = planets[n - 1];
  const bool arrived = RunStages(s, hazards, std::min(n, from));
  // Spent once made, before what waits at the end: the fortress stores its win with the record.
  p.JumpsLeft -= 1;
  SetBackground(line, 0);
  line.ClearScreen();
  if (arrived) {
    s.CurrentPlanet = destination;
    // The position is the planet's number; a damaged Number byte must not move the ship off
    // the chart.
    p.Planet = static_cast<std::uint8_t>(n);
    s.GalaxyName = std::string(GalaxyName(destination.Galaxy));
    if (n == PlanetCount) {
      try {
        hazards.Fortress(s);
      } catch (const door::SessionEnded&) {
        // Short of the win the ship is put back where it came from, so that the next visit can
        // try the fortress again; the jump was made (and counted above).
        if (!p.WonGame && p.Planet == PlanetCount && from >= 1 &&
            static_cast<std::size_t>(from) <= planets.size()) {
          s.CurrentPlanet = planets[from - 1];
          p.Planet = static_cast<std::uint8_t>(from);
        }
        throw;
      }
    }
  }
}

WarpHazards GameHazards() { return {EnemyEncounter, BorgEncounter, FortressOfDarkness}; }

}  // namespace skarn
