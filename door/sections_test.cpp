#include "door/sections.h"

#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(ScreenSections(c.File).Section(c.Letter), c.Shown) << c.File << " / " << c.Letter;
  }
}

TEST(ScreenSections, EveryByteCanNameASection) {
  std::string file;
  for (int b = 0; b < 256; ++b) {
    if (b == '\n') continue;
    file += static_cast<char>(b);
    file += "[" + std::to_string(b) + "]\n";
  }
  const ScreenSections sections(file);
  EXPECT_EQ(sections.Section(static_cast<char>(0)), "[0]\n");
  EXPECT_EQ(sections.Section(static_cast<char>(0xFF)), "[255]\n");
  EXPECT_EQ(sections.Section('\n'), "");
}

}  // namespace
}  // namespace door
