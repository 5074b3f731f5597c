// Text from other callers and from game files, as it reaches a caller's terminal.
#include "common/console.h"

#include <gtest/gtest.h>

#include <string>

#include "door/testing/caller_line.h"

namespace skarn {
namespace {

struct UntrustedCase {
  const char* Name;
  std::string Stored;
  std::string Cp437, Utf8Mode;  // what each terminal is handed to draw
};

class UntrustedText : public ::testing::TestWithParam<UntrustedCase> {};

TEST_P(UntrustedText, ControlsBecomeSpacesAndTheEightBitControlsLettersOnAPcTerminal) {
  const UntrustedCase& c = GetParam();
  door::DoorOptions pc;
  door::testing::CallerLine cp437(pc);
  door::DoorOptions utf8;
  utf8.Utf8 = true;
  door::testing::CallerLine unicode(utf8);
  EXPECT_EQ(Untrusted(cp437.Line(), c.Stored), c.Cp437);
  EXPECT_EQ(Untrusted(unicode.Line(), c.Stored), c.Utf8Mode);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UntrustedText,
    ::testing::Values(
        UntrustedCase{"PlainText", "Zed the Bold", "Zed the Bold", "Zed the Bold"},
        UntrustedCase{"EscapeSequence", "\x1b[2Jboo", " [2Jboo", " [2Jboo"},
        UntrustedCase{"EightBitCsi",
                      "Zed\x9b"
                      "2J",
                      "Zedc2J",
                      "Zed\x9b"
                      "2J"},
        UntrustedCase{"AccentedNames", "\x80\x81\x8e\x99\x9f", "CuAOf", "\x80\x81\x8e\x99\x9f"},
        UntrustedCase{"DeleteAndBell", "a\x7f\x07z", "a  z", "a  z"},
        UntrustedCase{"LettersAbove159Stay", "\xa0\xe1\xfe", "\xa0\xe1\xfe", "\xa0\xe1\xfe"}),
    [](const ::testing::TestParamInfo<UntrustedCase>& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace skarn
