// Planet 21, the Fortress of Darkness: the WaveMotion Gun's one shot, Lord Knull, and the list
// of galactic heroes the winners join.
#include "game/starship/fortress.h"

#include <optional>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/console.h"
#include "common/newslog.h"
#include "common/users.h"
#include "game/core/combat.h"

namespace skarn {
namespace {

constexpr std::string_view kHeroesFile = "heros.dat";

void Banner(door::Door& line, int background, std::string_view text) {
  line.SetColors(15, background);
  line.Write(text);
  SetBackground(line, 0);
  line.WriteLine();
}

// Moves the ship to planet n of the chart (a chart too short for it leaves the ship where the
// chart ends).
void OrbitPlanet(Session& s, int n) {
  const std::vector<PlanetRecord> planets = LoadCatalogue<PlanetRecord>(s.Files, PlanetsFileName);
  if (planets.empty()) return;
  if (static_cast<std::size_t>(n) > planets.size()) n = static_cast<int>(planets.size());
  s.CurrentPlanet = planets[n - 1];
  s.CurrentPlayer.Planet = static_cast<std::uint8_t>(n);
  s.GalaxyName = std::string(GalaxyName(s.CurrentPlanet.Galaxy));
}

MonsterRecord LordKnull() {
  MonsterRecord m{};
  m.Name.Set("Lord Knull");
  m.Strength = m.Dexterity = m.Agility = 18;
  m.HitPoints = 950;
  m.ArmorClass = -19;
  m.Credits = 5000000;
  m.PunchMax = 65;
  m.KickMax = 67;
  m.WeaponMax = 140;
  m.SpecialMax = 525;
  m.WeaponName.Set("Syringe Lance");
  m.SpecialName.Set("Blood Drainer");
  m.ExperienceAward = 50000;
  m.Level = 21;
  m.Race = 'K';
  return m;
}

void FaceLordKnull(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  AppendNews(s.Files, "12 !" + p.Alias.Str() + " defeats the Fortress of Darkness!");
  line.WriteLine();
  BlankLines(line, 1);
  Banner(line, 4, " YOU NAILED IT!!!  THE DEFENSE SHIELD IS DOWN!! ");
  BlankLines(line, 2);
  Pause(line);
  line.ClearScreen();
  TypeTextFile(line, s.Files, "win.dat");
  line.MoveCursor(1, 24);
  Pause(line);
  line.WriteLine();
  BlankLines(line, 1);
  SetColor(line, 14);
  SayLines(line, 14,
           {"  Your perfectly aimed shot has crushed the defense systems of the Fortress",
            "of Darkness.  With its guns silent, you bring your ship down through the",
            "smoke and settle it on a small landing platform near the central tower."});
  BlankLines(line, 1);
  SayLines(line, 14,
           {"  You quickly exit your ship, ready for combat.  The fortress is a mess,",
            "its corridors filled with sparks and rubble.  The few guards you meet are",
            "too stunned by the blast to do anything but flee before you."});
  BlankLines(line, 1);
  SayLines(line, 14,
           {"  You make straight for the command center, hoping that Lord Knull is not on",
            "his way out of the fortress.  As you reach its great doors they slide open,",
            "and there he stands, tall and pale in his black armour, the Syringe Lance in",
            "his hand.  He has sent his guards away.  He wants to finish you himself,", "alone."});
  BlankLines(line, 1);
  SayLinesAndPause(line, 14,
                   {"  You have waited a long, long time for this.  It would be a bummer if you",
                    "got this far and blew it here!"});
  MonsterRecord knull = LordKnull();
  p.HitPoints = p.MaxHitPoints;
  // The final fight's rules make it the player's whatever it returns. The win is stored the
  // moment it is decided, before the fight's last pauses: a hang-up from there keeps the win,
  // the hero's place and the ship at planet 1, and pays nothing twice.
  (void)RunPlayerCombat(s, knull, true, [&](CombatOutcome) {
    p.WonGame = 1;
    OrbitPlanet(s, 1);
    s.CurrentRecordNumber = SaveFightOutcome(s.Files, s.CurrentRecordNumber, p, nullptr, [&] {
      AppendNews(s.Files, "13 !" + p.Alias.Str() + " defeats Lord Knull!");
      AddGalacticHero(s);
    });
  });
  line.ClearScreen();
  Banner(line, 1, " CONGRATULATIONS!! ");
  BlankLines(line, 1);
  SayLinesAndPause(line, 11,
                   {"  Your player will NOT, I repeat, NOT be reset at this time.  The reason for",
                    "this is so that you can keep on playing with the character you worked so",
                    "hard for.  When you are ready to start over, the player reset of the",
                    "character services will do it for you.  Maybe next time you could try to",
                    "win it all as a Ferrengi!"});
  line.WriteLine();
  BlankLines(line, 1);
}

}  // namespace

bool WaveMotionShot(Session& s) {
  door::Door& line = s.Line;
  int counter = 21;
  SetColor(line, 12);
  // The key is looked for only after each wait, so a key while a number stands counts for it.
  do {
    --counter;
    if (counter >= 0) line.Write(std::to_string(counter) + " ");
    WaitHundredths(line, 20);
  } while (!line.KeyWaiting() && counter >= 0);
  if (line.KeyWaiting()) (void)line.ReadKey();
  return counter == 0;
}

void AddGalacticHero(Session& s) {
  const PlayerRecord& p = s.CurrentPlayer;
  const DateTime& d = s.Today;
  const std::string entry =
      "10 ! " + UpperCase(p.Alias.View()) + "\r\n" + "15 ! Date: " + std::to_string(d.Month) + "/" +
      std::to_string(d.Day) + "/" + std::to_string(d.Year) + "\r\n" +
      "14 ! Wins: " + std::to_string(p.Wins) + "   Losses: " + std::to_string(p.Losses) + "\r\n" +
      "15 ! Race Played : " + RaceName(p.Race) + "\r\n" +
      "11 ! --------------------------------------------------\r\n";
  (void)s.Files.Update(kHeroesFile, [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
    std::string text;
    if (old) {
      text.assign(old->data(), old->size());
      if (!text.empty() && text.back() != '\n') text += "\r\n";
    } else {
      text =
          "12 !                                Galactic Heros\r\n"
          "15 !                                --------------\r\n"
          "\r\n";
    }
    text += entry;
    return text;
  });
}

void FortressOfDarkness(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  line.ClearScreen();
  Banner(line, 4, " RED ALERT! ");
  BlankLines(line, 1);
  SayLines(line, 13, {"Prepare to engage.... The Skarnoth"});
  BlankLines(line, 2);
  Pause(line);
  line.WriteLine();
  BlankLines(line, 1);
  if (!p.Ship.HasWaveMotionGun) {
    SayLines(line, 14,
             {"  You realize right away that there is not a weapon on your ship that can",
              "even scratch the defenses of the fortress.  Before you can turn away, a",
              "tractor beam locks onto your ship and holds it fast.  An energy beam",
              "sweeps over the hull, the stars blur, and when your sensors clear you find",
              "your ship drifting in orbit of another planet, far from the fortress's",
              "location.  Wierd."});
  } else {
    SayLines(line, 13,
             {"  You quickly key for your WaveMotion Gun to charge.  Reaching for your dark",
              "destiny, you aim at the heart of the fortress's defense shield.  The gun",
              "takes all the power your ship has, so you will get one shot and one shot",
              "only.  If you miss, your ship will be left a sitting duck for the guns of",
              "the fortress."});
    BlankLines(line, 1);
    SayLinesAndPause(
        line, 10,
        {"  You will see numbers move across your screen.  Hit any key to fire the",
         "WaveMotion Gun EXACTLY when the number 0 is reached.  You must fire EXACTLY",
         "at zero or your shot will miss.  Good Luck.  Hit a key to begin the sequence."});
    line.WriteLine();
    BlankLines(line, 1);
    if (WaveMotionShot(s)) {
      FaceLordKnull(s);
      return;
    }
    SetColor(line, 14);
    line.WriteLine();
    BlankLines(line, 1);
    SayLines(line, 14,
             {"  AAAAAGGGGGGGGHHHHHHHHHHH!!  YOU MISSED!!!  You spent most of your life",
              "getting here, and now you have blown it.  The guns of the fortress open up",
              "on your helpless ship and pound it to rubble, shield by shield, deck by",
              "deck.  Just as the hull begins to give way, an energy beam from nowhere",
              "wraps around your ship and pulls it out of the line of fire.  The stars",
              "blur, and when your sensors come back on line you are drifting, shields",
              "gone, in another part of the universe."});
    p.Ship.ShieldPoints = 0;
  }
  BlankLines(line, 1);
  OrbitPlanet(s, s.R(20) + 1);
  Pause(line);
  line.WriteLine();
}

}  // namespace skarn
