#include "door/sections.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace door {
namespace {

TEST(ScreenSections, ASectionIsTheFirstRunOfItsLetterWithoutTheLetter) {
  struct Case {
    const char* File;
    char Letter;
    const char* Shown;
  };
  const Case cases[] = {
      {"aTitle\r\nbMenu 1\r\nbMenu 2\r\nBOther\r\nbLater\r\n", 'b', "Menu 1\r\nMenu 2\r\n"},
      {"aTitle\r\nbMenu 1\r\nbMenu 2\r\nBOther\r\nbLater\r\n", 'B', "Other\r\n"},
      {"aTitle\r\nbMenu 1\r\nbMenu 2\r\nBOther\r\nbLater\r\n", 'z', ""},
      {"aOne\r\nbTwo\r\naAgain\r\n", 'a', "One\r\n"},
      {"aOne\r\nbTwo\r\naAgain\r\n", 'b', "Two\r\n"},
      {"xNo line end", 'x', "No line end"},
      {"x\r\nx\r\n", 'x', "\r\n\r\n"},
      {"\nq1\nq2", 'q', "1\n2"},
      {"", 'a', ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenSections::Of(c.File).Section(c.Letter), c.Shown) << c.File << " / " << c.Letter;
  }
}

TEST(ScreenSections, EveryByteCanNameASection) {
  std::string file;
  for (int b = 0; b < 256; ++b) {
    if (b == '\n') continue;
    file += static_cast<char>(b);
    file += "[" + std::to_string(b) + "]\n";
  }
  const ScreenSections sections = ScreenSections::Of(file);
  EXPECT_EQ(sections.Section(static_cast<char>(0xFF)), "[255]\n");
  EXPECT_EQ(sections.Section(static_cast<char>(0)), "[0]\n") << "asked for after a later one";
  EXPECT_EQ(sections.Section('\n'), "");
}

TEST(ScreenSections, LinesAndRunsAcrossTheReadsAreFoundWhole) {
  // Sections far longer than one read, with lines that cross from one read into the next.
  std::string file, a, b;
  for (int n = 0; n < 3000; ++n) {
    const std::string text = "line " + std::to_string(n) + std::string(n % 37, '*') + "\r\n";
    (n < 1700 ? a : b) += text;
    file += (n < 1700 ? 'a' : 'b') + text;
  }
  file += "aLater run of a\r\n";
  const ScreenSections sections = ScreenSections::Of(file);
  EXPECT_EQ(sections.Section('b'), b);
  EXPECT_EQ(sections.Section('a'), a);
  EXPECT_EQ(sections.Section('c'), "");
}

// With the index of an earlier scan, a section is read at once: nothing before it, nothing after.
TEST(ScreenSections, WithAnIndexOnlyTheSectionShownIsRead) {
  const std::string file = "aTitle\r\nbMenu 1\r\nbMenu 2\r\ncLast\r\n";
  const ScreenSections::Index index = ScreenSections::Of(file).WholeIndex();
  std::vector<std::pair<std::uint64_t, std::size_t>> reads;
  const ScreenSections sections(
      [&](std::uint64_t offset, char* into, std::size_t size) {
        reads.emplace_back(offset, size);
        return file.copy(into, size, static_cast<std::size_t>(offset));
      },
      index);
  EXPECT_EQ(sections.Section('b'), "Menu 1\r\nMenu 2\r\n");
  EXPECT_EQ(reads, (std::vector<std::pair<std::uint64_t, std::size_t>>{{8, 18}}));
  EXPECT_EQ(sections.Section('z'), "");
  EXPECT_EQ(reads.size(), 1u);
}

}  // namespace
}  // namespace door
