// The Borg: a ship no ordinary weapon touches. Phasers tuned by a frequency adjuster drive it
// off; anything else draws the cutting beam, and a ship beaten by it loses one system.
#include "game/starship/borg.h"

#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "game/core/menu.h"
#include "game/starship/battle.h"

namespace skarn {
namespace {

constexpr long long kBorgShields = 2000000;

struct BorgFight {
  Session& S;
  bool Unarmed = false;
  bool Over = false;
  BorgResult Result = BorgResult::NothingMet;
};

// The most valuable system aboard, which the Borg take; its name, or empty when there is none.
std::string_view Assimilate(ShipBlock& ship) {
  if (ship.HasWaveMotionGun) return ship.HasWaveMotionGun = 0, "WaveMotion Gun";
  if (ship.HasTurbolasers) return ship.HasTurbolasers = 0, "Turbolaser Batteries";
  if (ship.HasShockCannons) return ship.HasShockCannons = 0, "Shock Cannons";
  if (ship.HasPhaserBanks) return ship.HasPhaserBanks = 0, "Phaser Banks";
  if (ship.HasCloak) {
    // An engaged cloak goes with its device.
    ship.HasCloak = ship.Cloaked = 0;
    return "Cloaking Shield";
  }
  if (ship.HasFrequencyAdjuster) return ship.HasFrequencyAdjuster = 0, "Frequency Adjuster";
  if (ship.Torpedoes > 0) return ship.Torpedoes = 0, "All Photon Torpedos";
  if (ship.HasLaserCannons) return ship.HasLaserCannons = 0, "Laser Cannons";
  if (ship.HasComputer) return ship.HasComputer = 0, "Ship Computer";
  if (ship.Astrofighters > 0) return ship.Astrofighters = 0, "All Astrofighters";
  return {};
}

void CuttingBeam(Session& s, BorgFight& f) {
  door::Door& line = s.Line;
  ShipBlock& ship = s.CurrentPlayer.Ship;
  const int damage = s.R(800) + 1;
  SayNumberLine(line, 14, "The Borg cutting beam nails you for ", damage, " damage.");
  BlankLines(line, 1);
  Pause(line);
  line.WriteLine();
  BlankLines(line, 1);
  if (ship.ShieldPoints - damage > 0) {
    ship.ShieldPoints = static_cast<std::int16_t>(ship.ShieldPoints - damage);
    return;
  }
  ship.ShieldPoints = 0;
  f.Over = true;
  const std::string_view taken = Assimilate(ship);
  if (!taken.empty()) {
    SayLines(line, 13,
             {" The Borg scan your ship with special sensors designed to seek out technology",
              "they can use.  A squad of Borg drones beams aboard, cuts its prize free from",
              "the hull and beams back with it while your crew can only watch.  Their ship",
              "moves off without a word, its cutting beam dark, and within seconds it is",
              "disappearing.  Damn the Borg!  You must find a way to beat them!"});
    BlankLines(line, 1);
    SayRuns(line, {{14, "The Borg Assimilate: "}, {11, taken}});
    line.WriteLine();
    BlankLines(line, 1);
  } else {
    SayLinesAndPause(
        line, 11,
        {"  Luckily for you, it appears that this ship does not have anything that is ",
         "of interest to the Borg.  You wait helplessly as the Borg soldiers scan your",
         "ship for technology.  After a few minutes, they give up and leave."});
  }
  f.Result = BorgResult::Lost;
  Pause(line);
}

MenuResult UntilOver(const BorgFight& f) { return f.Over ? MenuResult::Close : MenuResult::Stay; }

MenuResult Useless(BorgFight& f, std::initializer_list<std::string_view> lines) {
  BlankLines(f.S.Line, 1);
  SayLines(f.S.Line, 12, lines);
  BlankLines(f.S.Line, 1);
  CuttingBeam(f.S, f);
  return UntilOver(f);
}

void Refused(Session& s, std::string_view first, std::string_view second,
             std::string_view quotation) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  SayLines(line, 9, {first, second});
  BlankLines(line, 1);
  line.SetColors(15, 1);
  line.Write(" \"" + std::string(quotation) + "\" ");
  SetBackground(line, 0);
  line.WriteLine();
  BlankLines(line, 1);
  Pause(line);
  line.WriteLine();
  BlankLines(line, 1);
}

void BorgDefeated(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  TypeTextFile(line, s.Files, "borg2.ans");
  line.MoveCursor(1, 24);
  Pause(line);
  line.ClearScreen();
  BlankLines(line, 1);
  SayLinesAndPause(line, 10,
                   {"  Your phasers rip into the Borg ship.  The Borg try to adjust their shield",
                    "frequency to stop the onslaught, but your frequency adjuster re-programs",
                    "your phasers with each new shot.  Obviously bested, the Borg ship shoots off",
                    "for deep space.  You have won."});
  line.WriteLine();
  BlankLines(line, 1);
}

MenuResult FirePhasers(BorgFight& f) {
  if (!f.S.CurrentPlayer.Ship.HasFrequencyAdjuster)
    return Useless(f,
                   {"  Your phasers are useless against the Borg shields.  The Borg have adapted",
                    "to your phaser frequency."});
  BorgDefeated(f.S);
  f.Result = BorgResult::Beaten;
  f.Over = true;
  return MenuResult::Close;
}

MenuResult FireLasers(BorgFight& f) {
  return Useless(f,
                 {"Your laser cannons are useless against the Borg shields.  Try something else."});
}

MenuResult FireMainGuns(BorgFight& f) {
  return Useless(f, {"Your main guns are useless against the Borg shields.  Try something else."});
}

MenuResult FireTorpedo(BorgFight& f) {
  return Useless(
      f, {"Your photon torpedos are useless against the Borg shields.  Try something else."});
}

MenuResult LaunchAstrofighters(BorgFight& f) {
  return Useless(f,
                 {"Your astrofighters are useless against the Borg shields.  Try something else."});
}

void CloakRefused(BorgFight& f) {
  Refused(f.S, " You key for your cloaking shield, but the Borg appear to have the ability",
          "to block it.  A message comes through from the Borg ship...",
          "Resistence is futile.  You will become one with the Borg.");
}

MenuResult RunRefused(BorgFight& f) {
  Refused(f.S, " You attempt to run, but the Borg are right on you.  You can not escape.  A",
          "message comes through from the Borg ship...",
          "Resistence is futile.  You will become one with the Borg.");
  BlankLines(f.S.Line, 1);
  if (f.Unarmed) CuttingBeam(f.S, f);
  return UntilOver(f);
}

MenuResult SurrenderRefused(BorgFight& f) {
  Refused(f.S, " You signal your surrender, but the Borg does not appear to be all that",
          "interested.  A message comes through from the Borg ship...",
          "Resistence is futile.  Your ship will be assimilated.");
  if (f.Unarmed) CuttingBeam(f.S, f);
  return UntilOver(f);
}

// The first round that shows no weapon leaves the ship defenceless for the rest of the fight.
void DrawRound(BorgFight& f) {
  if (ShipUnarmed(f.S.CurrentPlayer.Ship)) f.Unarmed = true;
  ShowBattleMenu(f.S, kBorgShields);
}

constexpr BasicMenuCommand<BorgFight> kBorgCommands[] = {
    {'?'},
    {'A', LaunchAstrofighters, BattleLineShown<BorgFight, 'A'>},
    {'C', CloakRefused, BattleLineShown<BorgFight, 'C'>},
    {'L', FireLasers, BattleLineShown<BorgFight, 'L'>},
    {'M', FireMainGuns, BattleLineShown<BorgFight, 'M'>},
    {'P', FirePhasers, BattleLineShown<BorgFight, 'P'>},
    {'Q', RunRefused},
    {'S', SurrenderRefused},
    {'T', FireTorpedo, BattleLineShown<BorgFight, 'T'>},
};

}  // namespace

BorgResult BorgEncounter(Session& s) {
  door::Door& line = s.Line;
  BorgFight f{.S = s};
  // A hang-up from here on costs the shields (the exit routine sees the flag).
  s.BorgFightUnderway = true;
  SetBackground(line, 0);
  line.ClearScreen();
  ShowRedAlert(line, "Prepare to engage........ THE BORG!");
  Pause(line);
  line.ClearScreen();
  TypeTextFile(line, s.Files, "borg1.ans");
  (void)line.ReadKey();
  while (line.KeyWaiting()) (void)line.ReadKey();
  BlankLines(line, 2);
  // Rounds follow on one screen, and no page breaks into the fight.
  RunMenu(s, f,
          BasicMenu<BorgFight>{.Draw = DrawRound,
                               .BlankLinesAfterEcho = 1,
                               .Pages = PageCheck::Never,
                               .Commands = kBorgCommands});
  const std::string alias = s.CurrentPlayer.Alias.Str();
  if (f.Result == BorgResult::Beaten)
    AppendNews(s.Files, "10 !" + alias + " defeats the Borg in a great space battle.");
  else
    AppendNews(s.Files, "10 !" + alias + " is defeated by the Borg in a great space battle.");
  s.BorgFightUnderway = false;
  return f.Result;
}

}  // namespace skarn
