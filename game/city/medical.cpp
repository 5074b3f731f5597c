// Main-menu M: the medical centre sells back lost hitpoints at a credit apiece.
#include "game/city/medical.h"

#include <string>

#include "common/console.h"
#include "common/numbers.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kMedicalCommands[] = {
    {'?'}, {'H', HealFully}, {'P', HealPartly}, {'Q', Leave}};

void DroidReply(door::Door& line, int colour, std::string_view first, std::string_view reply) {
  SetColor(line, colour);
  line.WriteLine(first);
  SayLines(line, 10, {"\"" + std::string(reply) + "\""});
}

void MedicalFigures(Session& s) {
  const PlayerRecord& p = s.CurrentPlayer;
  SayNumberLine(s.Line, 11, "Current Hitpoints : ", p.HitPoints, "");
  SayNumberLine(s.Line, 11, "Maximum Hitpoints : ", p.MaxHitPoints, "");
  SayNumberLine(s.Line, 11, "Your Credit Amount: ", p.Credits, "");
  BlankLines(s.Line, 1);
}

}  // namespace

void MedicalCentreMenu(Session& s) {
  RunMenu(s, {.Section = 'd',
              .Figures = MedicalFigures,
              .EchoColour = 14,
              .EchoEndsLine = false,
              .Commands = kMedicalCommands});
}

void HealFully(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  BlankLines(line, 2);
  const int missing = p.MaxHitPoints - p.HitPoints;
  if (missing <= 0) {
    SayLines(line, 12, {"The medics determine you are not in need of healing."});
  } else if (p.Credits >= missing) {
    SayNumberLine(line, 14, "The medical droid administers a VEXXI shot, and ", missing,
                  " hitpoints are healed.");
    p.HitPoints = p.MaxHitPoints;
    p.Credits -= missing;
  } else {
    SayLines(line, 11,
             {"  It looks like you do not have enough money for the treatment.  Maybe you",
              "should either stop by Universal Savings, or try a partial healing."});
  }
  BlankLines(line, 1);
  Pause(line);
}

void HealPartly(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  const int missing = p.MaxHitPoints - p.HitPoints;
  BlankLines(line, 2);
  SayLines(line, 12, {"The first available medical droid walks up to help you."});
  SayNumberLine(line, 10, "\"How many hitpoints do you wish to heal? You are down by ", missing,
                "\"");
  SetColor(line, 11);
  BlankLines(line, 1);
  line.Write("Heal how many : ");
  SetColor(line, 15);
  const std::optional<std::int16_t> n = ParseInt16(line.ReadLine());
  BlankLines(line, 2);
  if (!n) {
    DroidReply(line, 12, "The medical droid is very busy and does not have time for any games.",
               "What are you talking about?  Learn to speak.");
  } else if (*n > missing) {
    DroidReply(line, 12, "The medical droid looks rather impatiently at you.",
               "You are not down by that many hitpoints.");
  } else if (*n < 1) {
    DroidReply(line, 12, "The medical droid looks at you in a disgusted manner.",
               "Well, that would be rather pointless, now wouldn't it.");
  } else if (*n > p.Credits) {
    DroidReply(line, 12, "The medical droid checks your finances and comes back irritated.",
               "Look pal, get serious.  Come back when you have enough credits.");
  } else {
    p.HitPoints += *n;
    p.Credits -= *n;
    DroidReply(line, 14, "The medical droid administers a VEXXI shot, and you feel much better.",
               "Now, try to get in more fights.  It keeps us in business.");
  }
  BlankLines(line, 1);
  Pause(line);
}

}  // namespace skarn
