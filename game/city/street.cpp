// Main-menu A: the dark man with the datapad offers a fight against an opponent of this planet.
#include <string>

#include "common/console.h"
#include "common/errors.h"
#include "game/city/city.h"

namespace skarn {

MonsterRecord DrawStreetOpponent(Session& s) {
  // Beginners meet only the first four of the planet's ten.
  const int pick = s.CurrentPlayer.Experience < 150 ? s.R(4) : s.R(10);
  const int record = (s.CurrentPlanet.MonsterTier - 1) * MonstersPerTier + pick;
  const auto bytes = record < 0
                         ? std::nullopt
                         : s.Files.ReadRecord(MonstersFileName, static_cast<std::size_t>(record),
                                              sizeof(MonsterRecord));
  if (!bytes) {
    throw FileError(std::string(MonstersFileName) + ": no record " + std::to_string(record) +
                    " for planet tier " + std::to_string(s.CurrentPlanet.MonsterTier));
  }
  return FromBytes<MonsterRecord>(std::span<const char>(bytes->data(), bytes->size()));
}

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
