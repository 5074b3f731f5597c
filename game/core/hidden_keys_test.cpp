#include <gtest/gtest.h>

#include <string>

#include "game/core/session.h"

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

}  // namespace
}  // namespace skarn
