/*
 * Checks that seeded numbers repeat, stay in range and are evenly spread, that seeds are read
 * strictly, and that a script refuses values that do not fit. The seeds are fixed, so the
 * statistical tests give the same result on each run.
 */
#include "common/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace skarn {
namespace {

TEST(Random, NothingToChooseFromGivesZero) {
  SeededRandom random(7);
  for (int n : {0, 1, -1, INT_MIN}) EXPECT_EQ(random.R(n), 0) << n;
}

TEST(Random, OneSeedReplaysOneGame) {
  SeededRandom a(12345), b(12345), c(12346);
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    // The range runs from 1 to 37 and starts over, so the replay is tested across changing limits.
    const int n = 1 + i % 37;
    const int x = a.R(n);
    EXPECT_EQ(x, b.R(n));
    // The |= operator always evaluates its right side, so c draws in every round and stays in step
    // with a and b.
    differs |= x != c.R(n);
  }
  EXPECT_TRUE(differs) << "another seed must give another game";
}

TEST(Random, EveryValueOfTheRangeComesAboutEquallyOften) {
  SeededRandom random(2026);
  for (int n : {2, 6, 100, 1000}) {
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    // An average of 600 draws per value; each count must lie strictly between 450 and 750.
    const int draws = n * 600;
    for (int i = 0; i < draws; ++i) {
      const int x = random.R(n);
      ASSERT_GE(x, 0);
      ASSERT_LT(x, n);
      ++counts[static_cast<std::size_t>(x)];
    }
    for (int count : counts) {
      EXPECT_GT(count, 600 * 3 / 4) << "n = " << n;
      EXPECT_LT(count, 600 * 5 / 4) << "n = " << n;
    }
  }
}

// Of 1000 draws about 500 should fall in each half, so 400 leaves ample room for chance.
TEST(Random, AHugeRangeReachesBothHalves) {
  SeededRandom random(1);
  std::array<int, 2> halves{};
  for (int i = 0; i < 1000; ++i) ++halves[random.R(INT_MAX) >= INT_MAX / 2 ? 1 : 0];
  EXPECT_GT(halves[0], 400);
  EXPECT_GT(halves[1], 400);
}

TEST(Random, TheSeedComesFromTheHookOrElseTheClock) {
  FakeClock clock(MakeDateTime(2026, 12, 22, 13, 40));
  EXPECT_EQ(SeedFor("42", clock).Seed, 42u);
  EXPECT_EQ(SeedFor("4294967295", clock).Seed, 4294967295u);
  EXPECT_TRUE(SeedFor("42", clock).Error.empty());
  EXPECT_TRUE(SeedFor(nullptr, clock).Error.empty());
  // Each is refused for its own reason: no digits, a sign, trailing letters, one above the largest
  // seed, a leading blank.
  for (const char* bad : {"x", "-1", "42abc", "4294967296", " 42"}) {
    EXPECT_NE(SeedFor(bad, clock).Error.find(bad), std::string::npos) << bad;
  }
}

TEST(Random, AScriptHandsOutItsValuesAndRefusesOnesOutOfRange) {
  ScriptedRandom script({3, 0, 5});
  EXPECT_EQ(script.R(4), 3);
  EXPECT_EQ(script.R(1), 0);
  // 5 is not below 5, so it throws but is still used up, and the next call finds the script at its
  // end.
  EXPECT_THROW(script.R(5), std::logic_error);
  EXPECT_THROW(script.R(5), std::logic_error) << "ran out";
}

}  // namespace
}  // namespace skarn
