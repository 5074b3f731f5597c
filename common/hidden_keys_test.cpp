#include "common/hidden_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/gamefiles.h"

namespace skarn {
namespace {

std::string Letters(const char* p, std::size_t n) { return std::string(p, n); }

TEST(HiddenKeys, SysopLettersReplaceTheDefaultsWhenTheyFit) {
  struct Case {
    std::map<std::string, std::string> Settings;
    std::string Help, Combat, Restroom;
    bool Complaint;
  };
  const std::vector<Case> cases = {
      {{}, "XZJ", "ZJV", "FLSH", false},
      {{{"HELPKEYS", "abc"}}, "ABC", "ZJV", "FLSH", false},
      {{{"FIGHTKEYS", "B N M"}, {"RESTROOMKEYS", "zyxv"}}, "XZJ", "BNM", "ZYXV", false},
      {{{"HELPKEYS", "AB"}}, "XZJ", "ZJV", "FLSH", true},        // too few
      {{{"HELPKEYS", "AQB"}}, "XZJ", "ZJV", "FLSH", true},       // Q leaves the help menu
      {{{"FIGHTKEYS", "ZXJ"}}, "XZJ", "ZJV", "FLSH", true},      // X is the expert toggle
      {{{"RESTROOMKEYS", "AB1D"}}, "XZJ", "ZJV", "FLSH", true},  // not a letter
      {{{"FIGHTKEYS", "ZZV"}}, "XZJ", "ZJV", "FLSH", true},      // a repeat can never be typed
      {{{"RESTROOMKEYS", "ABCA"}}, "XZJ", "ZJV", "FLSH", true},
      {{{"SOMETHINGELSE", "whatever"}}, "XZJ", "ZJV", "FLSH", false},
  };
  for (const Case& c : cases) {
    HiddenKeys keys;
    const std::string complaint = ApplyHiddenKeys(keys, c.Settings);
    EXPECT_EQ(Letters(keys.Help, 3), c.Help);
    EXPECT_EQ(Letters(keys.Combat, 3), c.Combat);
    EXPECT_EQ(Letters(keys.Restroom, 4), c.Restroom);
    EXPECT_EQ(!complaint.empty(), c.Complaint) << complaint;
  }
}

TEST(HiddenKeys, DrawnLettersAlwaysFitTheirMenusAndDifferBetweenBoards) {
  std::set<std::string> seen;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    SeededRandom rng(seed);
    const HiddenKeys drawn = DrawHiddenKeys(rng);
    std::map<std::string, std::string> settings;
    for (const std::string& line : SplitLines(HiddenKeysSettings(drawn))) {
      const std::size_t blank = line.find(' ');
      settings[line.substr(0, blank)] = line.substr(blank + 1);
    }
    ASSERT_EQ(settings.size(), 3u);
    HiddenKeys read;
    EXPECT_EQ(ApplyHiddenKeys(read, settings), "") << seed;
    EXPECT_EQ(Letters(read.Help, 3), Letters(drawn.Help, 3));
    EXPECT_EQ(Letters(read.Combat, 3), Letters(drawn.Combat, 3));
    EXPECT_EQ(Letters(read.Restroom, 4), Letters(drawn.Restroom, 4));
    seen.insert(Letters(drawn.Help, 3));
  }
  EXPECT_GT(seen.size(), 100u);
}

}  // namespace
}  // namespace skarn
