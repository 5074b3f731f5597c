// Sums and counts in a record's fields stop at the field's limit instead of wrapping round.
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace skarn {
namespace {

using Int32 = std::numeric_limits<std::int32_t>;

struct AddCase {
  std::int32_t Start;
  std::int32_t Amount;
  std::int32_t Expected;
};

class AddCappedCase : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddCappedCase, StopsAtTheLimitOfTheField) {
  I32 field{};
  field = GetParam().Start;
  AddCapped(field, GetParam().Amount);
  EXPECT_EQ(static_cast<std::int32_t>(field), GetParam().Expected);
}

constexpr AddCase kAddCases[] = {
    {100, 250, 350},
    {Int32::max() - 5, 5, Int32::max()},
    {Int32::max() - 5, 10000, Int32::max()},
    {Int32::max(), 1, Int32::max()},
    {-20, 10, -10},
    {Int32::min() + 3, -10, Int32::min()},
};

INSTANTIATE_TEST_SUITE_P(Numbers, AddCappedCase, ::testing::ValuesIn(kAddCases));

TEST(CountOneCapped, CountsUpToTheTopOfTheFieldAndStaysThere) {
  I16 count{};
  count = 41;
  CountOneCapped(count);
  EXPECT_EQ(static_cast<std::int16_t>(count), 42);
  I16 top{};
  top = static_cast<std::int16_t>(std::numeric_limits<std::int16_t>::max() - 1);
  CountOneCapped(top);
  CountOneCapped(top);
  EXPECT_EQ(static_cast<std::int16_t>(top), std::numeric_limits<std::int16_t>::max());
}

}  // namespace
}  // namespace skarn
