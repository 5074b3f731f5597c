#include "game/session/bulletins.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/settings.h"
#include "common/testing/records.h"
#include "common/users.h"
#include "game/core/testing/world.h"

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

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The sysop has linked both bulletins into the BBS's bulletin folder: after the visit the links
// are still there and the BBS's folder holds the new bulletins.
TEST(Bulletins, LinkedBulletinsStayLinksAndTheBbsFolderGetsTheNewOnes) {
  namespace fs = std::filesystem;
  testing::GameWorld w;
  w.S().Settings = DefaultSettings();
  const fs::path bbs = w.Root() / "bbs" / "bull";
  fs::create_directories(bbs);
  std::ofstream(bbs / "SCORES.ANS") << "yesterday's colour bulletin";
  std::ofstream(bbs / "SCORES.ASC") << "yesterday's plain bulletin";
  fs::create_symlink("bbs/bull/SCORES.ANS", w.Root() / "SCORES.ANS");
  fs::create_symlink(bbs / "SCORES.ASC", w.Root() / "SCORES.ASC");
  for (int i = 0; i < 3; ++i) WritePlayer(w.Files(), i + 1, kRanked[static_cast<std::size_t>(i)]);

  w.Play("", WriteBulletins);

  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(w.Root() / "SCORES.ANS")));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(w.Root() / "SCORES.ASC")));
  // Ranked by experience: Zork, Vexa, Ana.
  const std::vector<PlayerRecord> ranked = {kRanked[1], kRanked[0], kRanked[2]};
  EXPECT_EQ(Read(bbs / "SCORES.ANS"), AnsiBulletin(ranked));
  EXPECT_EQ(Read(bbs / "SCORES.ASC"), PlainBulletin(ranked));
  EXPECT_NE(w.Text().find("Writing color ANSI bulletin...."), std::string::npos);
  EXPECT_NE(w.Text().find("Writing ASCII bulletin...."), std::string::npos);
}

}  // namespace
}  // namespace skarn
