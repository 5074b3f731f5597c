#include "game/session/bulletins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "common/testing/records.h"

namespace skarn {
namespace {

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/game/session/testdata/" + name,
                   std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Junk behind every text's length must not show.
PlayerRecord Player(const char* alias, char race, int level, int experience) {
  return testing::TestPlayer(
      {.Alias = alias, .Race = race, .Level = level, .Experience = experience, .Filler = 0x5A});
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
