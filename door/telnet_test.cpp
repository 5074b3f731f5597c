/*
 * Tests the Telnet filter in both directions, then the CP437 conversion and its streaming encoder.
 * Feed is checked on two outputs, the data returned and the replies appended, since a command must
 * vanish from the first and may add to the second. The split tests keep one object across calls
 * because the state carried between calls is what they check.
 */
#include "door/telnet.h"

#include <gtest/gtest.h>

#include "door/cp437.h"

namespace door {
namespace {

// Takes a list because a plain string literal would be cut at the zero bytes of the
// subnegotiation.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Telnet, CommandsAreFilteredAndDataKept) {
  TelnetFilter f;
  std::string replies;
  // DO ECHO (ours, no answer), WILL NAWS (refused), a subnegotiation, a doubled IAC as data.
  const std::string in = "a" + B({255, 253, 1}) + "b" + B({255, 251, 31}) +
                         B({255, 250, 31, 0, 80, 0, 24, 255, 240}) + "c" + B({255, 255}) + "d";
  EXPECT_EQ(f.Feed(in, replies), "abc" + B({255}) + "d");
  EXPECT_EQ(replies, B({255, 254, 31}));
}

TEST(Telnet, CommandSplitAcrossReads) {
  TelnetFilter f;
  std::string replies;
  EXPECT_EQ(f.Feed("x" + B({255}), replies), "x");
  EXPECT_EQ(f.Feed(B({253}), replies), "");
  // 24 is taken as the option of the pending DO, so only y is data.
  EXPECT_EQ(f.Feed(B({24}) + "y", replies), "y");
  EXPECT_EQ(replies, B({255, 252, 24}));  // DO TERMINAL-TYPE → WONT
}

TEST(Telnet, GreetingAsksForCharacterModeWithOurEcho) {
  const std::string g = TelnetFilter::Greeting();
  EXPECT_NE(g.find(B({255, 251, 1})), std::string::npos);  // WILL ECHO
  EXPECT_NE(g.find(B({255, 251, 3})), std::string::npos);  // WILL SGA
}

TEST(Telnet, OutputDoublesIac) {
  EXPECT_EQ(TelnetFilter::Escape(B({'a', 255, 'b'})), B({'a', 255, 255, 'b'}));
}

TEST(Cp437, PicturesBecomeUnicodeAndEscapesPass) {
  EXPECT_EQ(Cp437ToUtf8("\xdb\xc9\xcd\xbb"), "\u2588\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8("\x80\xff\x7f"), "\u00c7\u00a0\u2302");
  EXPECT_EQ(Cp437ToUtf8("\x1b[1;31mA\r\n\x10"), "\x1b[1;31mA\r\n\u25ba");
  EXPECT_EQ(Cp437FromUnicode(0x2591), 0xB0);
  EXPECT_EQ(Cp437FromUnicode(0x20AC), -1);
  // The round trip holds only if no two upper-half bytes share a code point.
  for (int b = 0x80; b < 0x100; ++b)
    EXPECT_EQ(Cp437FromUnicode(Cp437ToUnicode(static_cast<unsigned char>(b))), b) << b;
}

TEST(Cp437, EscapeSplitAcrossWritesStaysAnEscape) {
  Utf8Encoder e;
  std::string out;
  e.Feed("\x1b", out);
  e.Feed("[", out);
  e.Feed("0m\x10", out);
  EXPECT_EQ(out, "\x1b[0m\u25ba");
}

}  // namespace
}  // namespace door
