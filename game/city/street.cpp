// Main-menu A: the dark man with the datapad offers a fight against an opponent of this planet.
#include "game/city/street.h"

#include <optional>
#include <string>

#include "common/console.h"
#include "game/core/combat.h"
#include "game/core/street_opponent.h"

namespace skarn {

std::optional<MonsterRecord> StreetFightOffer(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  std::optional<MonsterRecord> accepted;
  if (p.StreetFightsLeft <= 0) {
    SayLinesAndPause(line, 10,
                     {"Nobody seems to be interested.  Perhaps you should try again tomorrow."});
    return accepted;
  }
  const MonsterRecord opponent = DrawStreetOpponent(s);
  line.ClearScreen();
  SayLines(line, 10,
           {"  You check around the city, looking for an opportunity.  After a while,",
            "a dark man approaches you and hands you a datapad.  It reads:"});
  BlankLines(line, 1);
  SayRuns(line, {{11, "Opponent: "}, {15, Untrusted(line, opponent.Name.View())}});
  line.WriteLine();
  SayRuns(line,
          {{11, "Winner Receives: "}, {15, std::to_string(opponent.Credits)}, {11, " credits."}});
  line.WriteLine();
  BlankLines(line, 1);
  // A newcomer's bare hands barely scratch even the first planet's crowd.
  if (p.Weapon.WeaponName == std::string_view("None")) {
    SayLines(line, 12, {"You are unarmed!  Buy a weapon at Weapons World before you fight."});
    BlankLines(line, 1);
  }
  WriteAlternating(line, 14, 15, {"Accept this fight? [", "Y/N", "] : "});
  const char key = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, key));
  // Every offer shown spends a fight, taken or not.
  --p.StreetFightsLeft;
  if (key == 'Y') accepted = opponent;
  return accepted;
}

void OfferStreetFight(Session& s) {
  if (std::optional<MonsterRecord> opponent = StreetFightOffer(s)) RunCombat(s, *opponent);
}

}  // namespace skarn
