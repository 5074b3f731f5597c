// Griedo's rank official: a level for those with the experience, hitpoints by Vitality, and a
// Loknar every sixth level.
#include "game/city/advancement.h"

#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "game/core/combat.h"

namespace skarn {
namespace {

void Advance(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  SayLines(line, 10,
           {"  You locate the rank official and pleed your case, explaining that you",
            "are ready to advance to the next level.  After going over every detail in",
            "your fighting history, he finally agrees with you."});
  BlankLines(line, 1);
  SaySpeech(line, 14,
            {"  Good work, pal.  You appear to be ready to advance.  I will up your",
             "official rank immediately, but I do not have the coordinates for any of",
             "the other planets.  Try the Ferrengi at Bellox's Bar.  I hear he has",
             "all kinds of connections."});
  AppendNews(s.Files, "15 !" + p.Alias.Str() + " advances a level.");
  const int level = p.Level + 1;
  const int gained = HitpointsPerLevel(p.Vitality);
  BlankLines(line, 1);
  SayNumberLine(line, 11, "You advance to level ", level, ".");
  SayNumberLine(line, 11, "You gain ", gained, " hitpoints.");
  BlankLines(line, 1);
  p.MaxHitPoints += static_cast<std::int16_t>(gained);
  p.HitPoints += static_cast<std::int16_t>(gained);
  p.Level = static_cast<std::uint8_t>(level);
  if (level % 6 == 0) {
    SayLines(line, 10, {"For your hard work, you are awarded one Loknar."});
    if (p.Loknars < MostLoknars) ++p.Loknars;
  }
  if (level == 11 && HasSecondSpecial(p.Race)) {
    SayLines(line, 10, {"You can now use your special move twice per match.  Congratulations!"});
  }
  BlankLines(line, 1);
  Pause(line);
}

void NotReady(Session& s, std::int32_t need) {
  door::Door& line = s.Line;
  SayLines(line, 10,
           {"  You locate the rank official and explain that you feel you are ready to",
            "fight in a higher level.  After going over your history with him, he",
            "decides you are not ready yet."});
  BlankLines(line, 1);
  SayNumberLine(line, 14, "  \"Sorry pal, according to my calculations you need about ",
                need - s.CurrentPlayer.Experience, "");
  SayLinesAndPause(line, 14,
                   {"more experience points before you can advance.  Come back later.\""});
}

void AtTheTop(Session& s) {
  door::Door& line = s.Line;
  SayLines(line, 10,
           {"  You track down the rank official and request advancement.  He laughs out loud",
            "few a few minutes then explains that you are already at the highest rank that",
            "is possible."});
  BlankLines(line, 1);
  SaySpeech(line, 14,
            {"  Look pal, there are no higher levels.  You get much better at killing and we",
             "are going to have to register you as a lethal weapon!"});
  BlankLines(line, 1);
  Pause(line);
}

}  // namespace

std::int32_t ExperienceNeeded(int level) { return (level + 1) * (level + 1) * 250; }

int HitpointsPerLevel(int vitality) {
  // Creation gives 14 to 18; a lower Vitality comes only from the sysop's editor.
  if (vitality < 14) return 24;
  switch (vitality) {
    case 14:
      return 27;
    case 15:
      return 30;
    case 16:
      return 34;
    case 17:
      return 36;
    default:
      return 40;
  }
}

void RequestAdvancement(Session& s) {
  s.Line.ClearScreen();
  const int level = s.CurrentPlayer.Level;
  const std::int32_t need = ExperienceNeeded(level);
  if (level < 21 && s.CurrentPlayer.Experience >= need) {
    Advance(s);
  } else if (s.CurrentPlayer.Experience < need) {
    NotReady(s, need);
  } else {
    AtTheTop(s);
  }
}

}  // namespace skarn
