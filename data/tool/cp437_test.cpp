/*
 * Tests the CP437 conversions in both directions against literal bytes and against each other. The
 * round trip over the 256 byte values rests on the glyph table having no duplicates, which a test
 * of its own checks. The remaining tests cover known characters, characters outside the set and
 * broken UTF-8.
 */
#include "data/tool/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "door/cp437.h"

namespace datatool {
namespace {

TEST(Cp437, EveryByteComesBackFromItsUtf8Form) {
  std::string all;
  // Starts at 0, so the text holds a NUL in front; appending char by char keeps it.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp437GlyphsToUtf8(all);
  const auto back = Utf8ToCp437(utf8);
  ASSERT_EQ(back.Error, "");
  EXPECT_EQ(back.Bytes, all);
}

// UnicodeToCp437 returns the first byte whose glyph matches, so two bytes sharing a glyph would
// both come back as the lower one.
TEST(Cp437, EachByteHasItsOwnCodePoint) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) seen.insert(door::Cp437Glyph(static_cast<unsigned char>(b)));
  EXPECT_EQ(seen.size(), 256u);
}

TEST(Cp437, PictureCharactersMapToThePcBytes) {
  struct Case {
    const char* Utf8;
    const char* Bytes;
  };
  const Case cases[] = {
      {"\u2591\u2592\u2593\u2588", "\xB0\xB1\xB2\xDB"},  // shades and the full block
      {"\u2554\u2550\u2557", "\xC9\xCD\xBB"},            // double box corner, line, corner
      {"Caf\u00E9 \u00BD", "Caf\x82 \xAB"},              // accented letter and one half
      {"\u263A\u2302", "\x01\x7F"},                      // the glyphs of control bytes
      {"\u03B2", "\xE1"},                                // Greek beta for the PC's sharp s
  };
  for (const auto& c : cases) {
    const auto converted = Utf8ToCp437(c.Utf8);
    EXPECT_EQ(converted.Error, "") << c.Utf8;
    EXPECT_EQ(converted.Bytes, c.Bytes) << c.Utf8;
  }
}

TEST(Cp437, TextOutsideThePcSetIsRefusedByName) {
  const auto euro = Utf8ToCp437("price 5\u20AC");
  EXPECT_NE(euro.Error.find("U+20AC"), std::string::npos) << euro.Error;
  const auto cjk = Utf8ToCp437("\u6F22");
  EXPECT_NE(cjk.Error.find("not in the PC character set"), std::string::npos) << cjk.Error;
}

TEST(Cp437, MalformedUtf8IsRefused) {
  // In order: a lead with nothing after it, a sequence one byte short, a continuation byte alone,
  // '(' where a continuation byte is due, and a five-byte lead.
  for (const char* bad : {"\xC3", "abc\xE2\x95", "\x80", "\xE2(\xA1", "\xF8\x88\x80\x80\x80"}) {
    const auto converted = Utf8ToCp437(bad);
    EXPECT_NE(converted.Error.find("malformed UTF-8"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace datatool
