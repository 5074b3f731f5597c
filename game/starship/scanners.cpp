// Bridge B and R: the ships orbiting the current planet, the planet itself, and the choice of a
// ship to attack.
#include "game/starship/scanners.h"

#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/menu.h"
#include "game/multinode/player_fight.h"
#include "game/starship/battle.h"

namespace skarn {
namespace {

constexpr int kRowsPerPage = 19;

// Another captain's ship that orbits this planet where scanners can see it.
bool InTheArea(const Session& s, const PlayerRecord& other) {
  return other.InStarship && other.Planet == s.CurrentPlanet.Number && other.Ship.Orbiting &&
         !other.KnockedOut && !other.Ship.Cloaked && !(other.Alias == s.CurrentPlayer.Alias);
}

void ShipListHeading(door::Door& line) {
  line.ClearScreen();
  SayLines(line, 15, {"Ships In This Area          Captain           Ship Type"});
  SayLines(line, 9, {std::string(66, '-')});
  SetColor(line, 13);
}

// The list, 19 rows a page with a pause between pages. True when its last page holds a row.
bool ShowShipsInArea(Session& s) {
  door::Door& line = s.Line;
  ShipListHeading(line);
  int rows = 0;
  for (const PlayerRecord& other : ScanPlayers(s.Files)) {
    if (!InTheArea(s, other)) continue;
    if (rows == kRowsPerPage) {
      BlankLines(line, 1);
      Pause(line);
      ShipListHeading(line);
      rows = 0;
    }
    line.Write(Untrusted(line, other.Ship.ShipName.View()));
    AtColumn(line, 29);
    line.Write(Untrusted(line, other.Alias.View()));
    AtColumn(line, 47);
    line.WriteLine(Untrusted(line, other.Ship.ShipModel.View()));
    ++rows;
  }
  if (rows == kRowsPerPage) {
    // The pause falls after every 19 rows, so a full last page is followed by an empty one.
    BlankLines(line, 1);
    Pause(line);
    ShipListHeading(line);
    rows = 0;
  }
  return rows > 0;
}

void PlanetView(Session& s) {
  s.Line.ClearScreen();
  ShowScreen(s.Line, s.Files, static_cast<char>(64 + s.CurrentPlanet.Number));
  s.Line.MoveCursor(1, 24);
  Pause(s.Line);
}

// Players in the game right now cannot be attacked.
bool ShipAttackable(const Session& s, const PlayerRecord& other) {
  return InTheArea(s, other) && !PlayerIsOnline(s.Files, other);
}

// The target is held for the battle and read again under the lock: a login or another
// attacker that got there first wins, and the battle starts from the record as it is now.
void AttackShip(Session& s, int recordNumber, const PlayerRecord& seen) {
  BattleTarget target{recordNumber, seen};
  std::optional<Presence> hold = HoldPlayer(s, recordNumber, target.Record, ShipAttackable);
  target.Hold = &hold;
  if (!hold) {
    SayLinesAndPause(s.Line, 12, {"That ship is no longer in the area."});
    return;
  }
  (void)SpaceBattle(s, target.Record.Ship, BattleMode::Attack, &target);
}

}  // namespace

void Scanners(Session& s) {
  door::Door& line = s.Line;
  SayRuns(line, {{13, "Scan for ("},
                 {15, "S"},
                 {13, ")hips or scan the ("},
                 {15, "P"},
                 {13, ")lanet? ["},
                 {15, "S/P"},
                 {13, "] : "}});
  SetColor(line, 15);
  const char key = ReadKeyOf(line, "PS");
  line.WriteLine(std::string(1, key));
  if (key == 'P') {
    PlanetView(s);
    return;
  }
  if (!ShowShipsInArea(s)) {
    SetColor(line, 14);
    BlankLines(line, 1);
    line.WriteLine("Scanners show no other ship activity around this planet.");
  }
  BlankLines(line, 1);
  Pause(line);
}

void AttackOrbitingShip(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (p.Ship.Docked) return;
  if (p.Ship.Cloaked) {
    SetColor(line, 12);
    BlankLines(line, 1);
    line.WriteLine("You must DECLOAK before you can attack!");
    BlankLines(line, 1);
    Pause(line);
    return;
  }
  p.KnockedOut = 0;
  if (!ShowShipsInArea(s)) {
    SetColor(line, 14);
    BlankLines(line, 1);
    SayLinesAndPause(
        line, 14,
        {"Scanners show no other ship activity around this planet.  There is no reason",
         "to go to Red Alert."});
    return;
  }
  SetColor(line, 14);
  BlankLines(line, 1);
  SayRuns(line, {{14, "Enter the name or partial name of the ship you wish to attack. ("},
                 {15, "0 Quits"},
                 {14, ")"}});
  line.WriteLine();
  const std::string answer = UpperCase(line.ReadField(20, true));
  BlankLines(line, 1);
  if (answer == "0") return;
  const std::vector<PlayerRecord> players = ScanPlayers(s.Files);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerRecord& other = players[i];
    if (UpperCase(other.Ship.ShipName.View()).find(answer) == std::string::npos ||
        !ShipAttackable(s, other))
      continue;
    SayRuns(line,
            {{14, "Do you mean "}, {15, Untrusted(line, other.Ship.ShipName.View())}, {14, "? "}});
    if (AskYesNo(line) == 'Y') {
      AttackShip(s, static_cast<int>(i + 1), other);
      return;
    }
  }
  SayLinesAndPause(line, 12, {"No match found in this area."});
}

}  // namespace skarn
