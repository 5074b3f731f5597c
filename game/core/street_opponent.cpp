#include "game/core/street_opponent.h"

#include <optional>
#include <span>
#include <string>

#include "common/errors.h"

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

}  // namespace skarn
