// The Borg: a ship no ordinary weapon touches. Phasers tuned by a frequency adjuster drive it
// off; anything else draws the cutting beam, and a ship beaten by it loses one system.
#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "game/starship/starship.h"

namespace skarn {
namespace {

constexpr long long kBorgShields = 2000000;

struct BorgFight {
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
    SayLines(line, 11,
             {"  Luckily for you, it appears that this ship does not have anything that is ",
              "of interest to the Borg.  You wait helplessly as the Borg soldiers scan your",
              "ship for technology.  After a few minutes, they give up and leave."});
    BlankLines(line, 1);
    Pause(line);
  }
  f.Result = BorgResult::Lost;
  Pause(line);
}

void Useless(Session& s, BorgFight& f, std::initializer_list<std::string_view> lines) {
  BlankLines(s.Line, 1);
  SayLines(s.Line, 12, lines);
  BlankLines(s.Line, 1);
  CuttingBeam(s, f);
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
  SayLines(line, 10,
           {"  Your phasers rip into the Borg ship.  The Borg try to adjust their shield",
            "frequency to stop the onslaught, but your frequency adjuster re-programs",
            "your phasers with each new shot.  Obviously bested, the Borg ship shoots off",
            "for deep space.  You have won."});
  BlankLines(line, 1);
  Pause(line);
  line.WriteLine();
  BlankLines(line, 1);
}

void BorgRound(Session& s, BorgFight& f, char key) {
  const ShipBlock& ship = s.CurrentPlayer.Ship;
  switch (key) {
    case 'P':
      if (ship.HasFrequencyAdjuster) {
        BorgDefeated(s);
        f.Result = BorgResult::Beaten;
        f.Over = true;
      } else {
        Useless(s, f,
                {"  Your phasers are useless against the Borg shields.  The Borg have adapted",
                 "to your phaser frequency."});
      }
      break;
    case 'L':
      Useless(s, f,
              {"Your laser cannons are useless against the Borg shields.  Try something else."});
      break;
    case 'M':
      Useless(s, f, {"Your main guns are useless against the Borg shields.  Try something else."});
      break;
    case 'T':
      Useless(s, f,
              {"Your photon torpedos are useless against the Borg shields.  Try something else."});
      break;
    case 'A':
      Useless(s, f,
              {"Your astrofighters are useless against the Borg shields.  Try something else."});
      break;
    case 'C':
      Refused(s, " You key for your cloaking shield, but the Borg appear to have the ability",
              "to block it.  A message comes through from the Borg ship...",
              "Resistence is futile.  You will become one with the Borg.");
      break;
    case 'Q':
      Refused(s, " You attempt to run, but the Borg are right on you.  You can not escape.  A",
              "message comes through from the Borg ship...",
              "Resistence is futile.  You will become one with the Borg.");
      BlankLines(s.Line, 1);
      if (f.Unarmed) CuttingBeam(s, f);
      break;
    case 'S':
      Refused(s, " You signal your surrender, but the Borg does not appear to be all that",
              "interested.  A message comes through from the Borg ship...",
              "Resistence is futile.  Your ship will be assimilated.");
      if (f.Unarmed) CuttingBeam(s, f);
      break;
    default:
      break;
  }
}

}  // namespace

BorgResult BorgEncounter(Session& s) {
  door::Door& line = s.Line;
  BorgFight f;
  // A hang-up from here on costs the shields (the exit routine sees the flag).
  s.BorgFightUnderway = true;
  SetBackground(line, 0);
  line.ClearScreen();
  line.SetColors(15, 4);
  line.Write(" RED ALERT! ");
  SetBackground(line, 0);
  line.WriteLine();
  BlankLines(line, 1);
  SayLines(line, 13, {"Prepare to engage........ THE BORG!"});
  BlankLines(line, 1);
  Pause(line);
  line.ClearScreen();
  TypeTextFile(line, s.Files, "borg1.ans");
  (void)line.ReadKey();
  while (line.KeyWaiting()) (void)line.ReadKey();
  BlankLines(line, 2);
  while (!f.Over) {
    if (ShipUnarmed(s.CurrentPlayer.Ship)) f.Unarmed = true;
    const std::string keys = ShowBattleMenu(s, kBorgShields);
    const char key = ReadKeyOf(line, keys);
    line.WriteLine(std::string(1, key));
    BlankLines(line, 1);
    BorgRound(s, f, key);
  }
  const std::string alias = s.CurrentPlayer.Alias.Str();
  if (f.Result == BorgResult::Beaten)
    AppendNews(s.Files, "10 !" + alias + " defeats the Borg in a great space battle.");
  else
    AppendNews(s.Files, "10 !" + alias + " is defeated by the Borg in a great space battle.");
  s.BorgFightUnderway = false;
  return f.Result;
}

}  // namespace skarn
