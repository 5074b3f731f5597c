#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gamefiles.h"

namespace skarn {
namespace {

TEST(SplitLines, ReadsCrLfAndLoneLfAndAnUnendedLastLine) {
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;
  };
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"a\r\nb\r\n", {"a", "b"}},
           {"a\nb", {"a", "b"}},
           {"\r\n", {""}},
           {"a\r\n\r\n", {"a", ""}},
           {"  x \r\n", {"  x "}},
       }) {
    EXPECT_EQ(SplitLines(c.Text), c.Lines) << c.Text;
  }
  EXPECT_EQ(JoinLines({"a", "", " b"}), "a\r\n\r\n b\r\n");
}

}  // namespace
}  // namespace skarn
