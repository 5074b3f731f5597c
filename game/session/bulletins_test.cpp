#include "game/session/bulletins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace skarn {
namespace {

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/game/session/testdata/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

PlayerRecord Player(const char* alias, char race, int level, int experience) {
  PlayerRecord p{};
  std::memset(&p, 0x5A, sizeof p);  // junk behind every text's length must not show
  p.Alias.Set(alias);
  p.Race = race;
  p.Level = static_cast<std::uint8_t>(level);
  p.Experience = experience;
  return p;
}

// Three ranked players: a one-digit level, a ten-digit experience cut to nine, four digits.
const std::vector<PlayerRecord> kRanked = {Player("Vexa", 'K', 3, 12345),
                                           Player("Zork", 'H', 12, 1234567890),
                                           Player("Ana", 'V', 1, 1000)};

TEST(Bulletins, PlainBoxMatchesItsLayoutByteForByte) {
  EXPECT_EQ(PlainBulletin(kRanked), Golden("SCORES3.ASC"));
}

TEST(Bulletins, AnsiPictureMatchesItsLayoutByteForByte) {
  EXPECT_EQ(AnsiBulletin(kRanked), Golden("SCORES3.ANS"));
}

TEST(Bulletins, NoPlayersGivesTenBlankRows) {
  const std::string plain = PlainBulletin({});
  EXPECT_NE(
      plain.find("  \xB3   1.  " + std::string(14 + 4 + 10 + 4 + 2 + 8 + 9 + 16, ' ') + "\xB3"),
      std::string::npos);
  EXPECT_NE(plain.find("  \xB3  10.  "), std::string::npos);
  EXPECT_EQ(AnsiBulletin({}).find("Vexa"), std::string::npos);
}

}  // namespace
}  // namespace skarn
