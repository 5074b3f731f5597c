// The hidden key sequences of the help menu (3 letters), the fight (3) and the restroom (4): one
// set of rules, fed the keys their menus do not answer.
#include "common/hidden_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "door/keys.h"

namespace skarn {
namespace {

struct SequenceCase {
  const char* Name;
  std::string_view Letters;
  std::string_view Keys;
  int Completions;
  std::size_t ProgressAfter;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.Letters << " <- " << c.Keys; }

class HiddenSequenceRules : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(HiddenSequenceRules, CompletesOnlyInOrder) {
  const SequenceCase& c = GetParam();
  HiddenSequence sequence(c.Letters);
  int completions = 0;
  for (char key : c.Keys) completions += sequence.Feed(key) ? 1 : 0;
  EXPECT_EQ(completions, c.Completions);
  EXPECT_EQ(sequence.Progress(), c.ProgressAfter);
}

constexpr SequenceCase kCases[] = {
    {"ThreeLettersInOrder", "XZJ", "XZJ", 1, 0},
    {"FourLettersInOrder", "FLSH", "FLSH", 1, 0},
    {"ProgressSoFarIsKept", "FLSH", "FLS", 0, 3},
    {"OtherKeysBetweenChangeNothing", "XZJ", "X?ZKQ7J", 1, 0},
    {"OtherKeysAloneChangeNothing", "XZJ", "XZ?KQ", 0, 2},
    {"FirstLetterTwiceDropsTheStart", "XZJ", "XXZJ", 0, 0},
    {"FirstLetterThreeTimesStartsAgain", "XZJ", "XXXZJ", 1, 0},
    {"FirstLetterAfterProgressDropsIt", "FLSH", "FLFSH", 0, 0},
    {"RepeatedMiddleLetterStartsOver", "XZJ", "XZZJ", 0, 0},
    {"LetterOutOfTurnStartsOver", "FLSH", "FLSFLSH", 0, 0},
    {"LastLetterFirstDoesNothing", "XZJ", "JXZJ", 1, 0},
    {"LastLetterAgainAfterCompletingDoesNothing", "FLSH", "FLSHH", 1, 0},
    {"BackwardsNeverCompletes", "FLSH", "HSLF", 0, 1},
    {"EachFullRunCounts", "ZJV", "ZJVZJV", 2, 0},
    // A letter that stands twice counts as its first place, so such a sequence never completes.
    {"LetterTwiceCountsAsItsFirstPlace", "ABA", "ABAABA", 0, 0},
    {"NoLettersNeverComplete", "", "XZJ", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, HiddenSequenceRules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& tested) {
                           return std::string(tested.param.Name);
                         });

TEST(HiddenSequence, NamedKeysBetweenTheLettersChangeNothing) {
  HiddenSequence sequence(std::string_view("XZJ"));
  EXPECT_FALSE(sequence.Feed('X'));
  EXPECT_FALSE(sequence.Feed(door::KeyUp));
  EXPECT_FALSE(sequence.Feed('Z'));
  EXPECT_FALSE(sequence.Feed(door::KeyF12));
  EXPECT_EQ(sequence.Progress(), 2u);
  EXPECT_TRUE(sequence.Feed('J'));
}

}  // namespace
}  // namespace skarn
