// Main-menu D: the space docks and the bridge: take-off and landing, the ship's statistics and
// computer, the cloak, and leaving the ship (in the city, or out of the game in orbit).
#include "game/starship/bridge.h"

#include <string>

#include "common/console.h"
#include "common/pagers.h"
#include "common/users.h"
#include "game/core/menu.h"
#include "game/multinode/mail.h"
#include "game/multinode/paging.h"
#include "game/starship/scanners.h"
#include "game/starship/warp.h"

namespace skarn {
namespace {

void WarpIfJumpsLeft(Session& s) {
  if (s.CurrentPlayer.JumpsLeft <= 0) {
    SayLinesAndPause(s.Line, 12, {"You can not make any more jumps today."});
    return;
  }
  Warp(s);
}

MenuResult LeaveBridge(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (p.Ship.Docked) {
    p.InStarship = 0;
    return MenuResult::Close;
  }
  if (!p.Ship.Orbiting) return MenuResult::Stay;
  SayRuns(line, {{14, "Are you sure you want to quit while in orbit? "}});
  if (AskYesNo(line) != 'Y') return MenuResult::Stay;
  // Still aboard and in orbit: the next login starts here.
  s.QuitRequested = true;
  line.ClearScreen();
  SayRuns(line, {{15, "One moment..."}});
  return MenuResult::Close;
}

void DrawBridge(Session& s) {
  door::Door& line = s.Line;
  const ShipBlock& ship = s.CurrentPlayer.Ship;
  line.ClearScreen();
  SayLines(
      line, 9,
      {"  You stand on the main bridge of your starship.  You feel the ultimate",
       "freedom of a captain who can take his ship anywhere in the galaxy.  Yet one",
       "wish drives you on: to find Lord Knull and take out the Skarnoth once and", "for all."});
  BlankLines(line, 1);
  SayLines(line, 15, {"Main Bridge"});
  SayLines(line, 9, {"-----------"});
  BlankLines(line, 1);
  if (ship.HasComputer) ShowMenuLine(s, 'C', "Computer");
  ShowMenuLine(s, 'S', "Ship Statistics");
  ShowMenuLine(s, 'P', "Page Another Player");
  ShowMenuLine(s, 'O', "Who Is Online");
  if (ship.Docked) {
    ShowMenuLine(s, 'T', "Take Off");
    ShowMenuLine(s, 'Q', "Exit Your Ship");
  } else {
    ShowMenuLine(s, 'B', "Scanners");
    ShowMenuLine(s, 'R', "Red Alert");
  }
  if (ship.Orbiting) {
    ShowMenuLine(s, 'L', "Land On Planet");
    ShowMenuLine(s, 'W', "Warp To Another Planet");
    ShowMenuLine(s, 'Q', "Quit Game In Orbit");
  }
  BlankLines(line, 1);
  WriteAlternating(line, 15, 13, {"Your Command : "});
}

// Every key works in every state; each command checks the state itself.
constexpr MenuCommand kBridge[] = {
    {'?'},
    {'B', Scanners},
    {'C', ShipComputer},
    {'L', LandShip},
    {'O', ListOnlinePlayers},
    {'P', PageUser},
    {'Q', LeaveBridge},
    {'R', AttackOrbitingShip},
    {'S', ShipStatistics},
    {'T', TakeOff},
    {'W', WarpIfJumpsLeft},
};

void DrawComputer(Session& s) {
  const ShipBlock& ship = s.CurrentPlayer.Ship;
  s.Line.ClearScreen();
  ShowScreen(s.Line, s.Files, !ship.HasCloak ? 't' : (ship.Cloaked ? 'z' : 'w'));
  WriteAlternating(s.Line, 15, 13, {"Your Command : "});
}

void ComputerCloak(Session& s) {
  if (s.CurrentPlayer.Ship.HasCloak) ToggleCloak(s);
}

void ComputerPlayerList(Session& s) {
  // The list reads users.dat; the caller's record there must be the one in memory.
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
  ShowPlayerList(s.Line, s.Files);
}

// The ship's mail is the lodge's mail menu, drawn on screen "s" aboard.
void ComputerMail(Session& s) { MailMenu(s); }

constexpr MenuCommand kComputer[] = {{'?'},
                                     {'C', ComputerCloak},
                                     {'E', ShowTimeLeft},
                                     {'L', ComputerPlayerList},
                                     {'M', ComputerMail},
                                     {'Q', Leave}};

std::string_view YesNo(Bool b) { return b ? "Yes" : "No"; }

}  // namespace

void ShowMenuLine(Session& s, char key, std::string_view label) {
  SayKeyLabel(s.Line, std::string_view(&key, 1), label, {9, 15, 13});
  s.Line.WriteLine();
}

void EnterDocks(Session& s) {
  door::Door& line = s.Line;
  CheckIncomingPage(s);
  if (!s.CurrentPlayer.HasShip) {
    SayLinesAndPause(
        line, 10,
        {"  You wander into the area of the space docks, but find nothing of interest.",
         "Ships of every size come and go, but not one of them is a ship you can call",
         "your own.  You bore quickly, and decide to go back to the Main city."});
    return;
  }
  SayLinesAndPause(line, 10,
                   {"  You enter the starship docks and go right to your ship.  After hitting",
                    "the access panel the hatch slides open and you climb aboard.  Wherever you",
                    "roam in the galaxy, there is no place quite like your ship."});
  s.CurrentPlayer.InStarship = 1;
  BridgeMenu(s);
}

void BridgeMenu(Session& s) {
  RunMenu(s, {.Draw = DrawBridge, .BlankLinesAfterEcho = 1, .Commands = kBridge});
}

void TakeOff(Session& s) {
  door::Door& line = s.Line;
  ShipBlock& ship = s.CurrentPlayer.Ship;
  if (!ship.Docked) {
    SayLinesAndPause(line, 12,
                     {"  Take off?  Take off from what?  In case you have not noticed, you are",
                      "currently in what is know as outer space.  If you want to take off from",
                      "something, try landing first."});
    return;
  }
  SayLines(line, 10,
           {"  You key your engines to start the take off process, and you hear all",
            "the systems of the ship come alive around you.  The docking clamps let go",
            "with a heavy clang, and the ship lifts slowly out of docking bay 94.  The",
            "city falls away beneath you as you push the throttle forward and climb",
            "through the clouds.  The upper atmosphere makes the ride a little",
            "bumpy, but quickly you get through and find yourself in a stable orbit"});
  line.WriteLine("around " + Untrusted(line, s.CurrentPlanet.Name.View()) + ".");
  BlankLines(line, 1);
  ship.Docked = 0;
  ship.Orbiting = 1;
  Pause(line);
}

void LandShip(Session& s) {
  door::Door& line = s.Line;
  ShipBlock& ship = s.CurrentPlayer.Ship;
  if (ship.Docked) {
    SayLinesAndPause(
        line, 12,
        {"  You are already docked in the docking bays.  You can not land when you",
         "are already on the ground!  If you want to land so bad, try taking off", "first."});
    return;
  }
  if (!ship.Orbiting) return;
  SayLines(line, 9,
           {"  You plunge your ship into the planet's atmosphere, heading towards the",
            "capital city.  The hull glows red for a moment as the air thickens around",
            "you, then the clouds part and the city spreads out below.  Traffic control",
            "clears you for docking bay 94, and you bring the ship down over the bays",
            "in a long, slow curve.  The landing struts touch down with a soft bump,",
            "the docking clamps lock on, and the engines wind down into silence.  You",
            "are home again, and the ship can rest."});
  BlankLines(line, 1);
  ship.Orbiting = 0;
  ship.Docked = 1;
  Pause(line);
}

void ShipStatistics(Session& s) {
  door::Door& line = s.Line;
  const PlayerRecord& p = s.CurrentPlayer;
  const ShipBlock& ship = p.Ship;
  line.ClearScreen();
  ShowScreen(line, s.Files, 'q');
  SetColor(line, 15);
  const auto at = [&](int column, int row, std::string_view text) {
    line.MoveCursor(column, row);
    line.Write(text);
  };
  const std::string planet = s.CurrentPlanet.Name.Str();
  at(17, 4, (ship.Docked ? "Docked On " : "Orbiting ") + planet);
  line.MoveCursor(17, 5);
  if (ship.Cloaked) {
    SayRuns(line, {{10, "Cloaked"}});
    SetColor(line, 15);
  } else {
    line.Write("Normal");
  }
  at(17, 7, Untrusted(line, ship.ShipName.View()));
  at(59, 7, std::string(1, ship.ShipClass));
  at(17, 8, Untrusted(line, ship.ShipModel.View()));
  at(59, 8, std::to_string(ship.ShieldPoints));
  at(17, 9, std::to_string(ship.ShipSpeed));
  at(59, 9, YesNo(ship.HasComputer));
  at(17, 10, YesNo(ship.HasLaserCannons));
  at(59, 10, YesNo(ship.HasTurbolasers));
  at(17, 11, YesNo(ship.HasPhaserBanks));
  at(59, 11, std::to_string(ship.Torpedoes));
  at(17, 12, YesNo(ship.HasShockCannons));
  at(59, 12, YesNo(ship.HasWaveMotionGun));
  at(17, 13, YesNo(ship.HasFrequencyAdjuster));
  at(59, 13, std::to_string(ship.Astrofighters));
  at(17, 14, std::to_string(p.JumpsLeft));
  at(59, 14, YesNo(ship.HasCloak));
  line.MoveCursor(1, 23);
  Pause(line);
}

void SecureShipAtExit(Session& s) {
  PlayerRecord& p = s.CurrentPlayer;
  if (s.BorgFightUnderway) p.Ship.ShieldPoints = 0;
  if (p.InStarship && !p.Ship.Docked && !p.Ship.Orbiting) p.Ship.Orbiting = 1;
}

void ShipComputer(Session& s) {
  RunMenu(s, {.Draw = DrawComputer, .Pages = PageCheck::Never, .Commands = kComputer});
}

void ToggleCloak(Session& s) {
  door::Door& line = s.Line;
  ShipBlock& ship = s.CurrentPlayer.Ship;
  BlankLines(line, 1);
  SayLines(line, 10,
           {ship.Cloaked
                ? "You disengage the cloaking device and after an energy surge you are visible."
                : "You key the cloaking device and your ship's image waivers then disappears."});
  BlankLines(line, 1);
  ship.Cloaked = ship.Cloaked ? 0 : 1;
  Pause(line);
}

}  // namespace skarn
