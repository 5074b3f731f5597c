/*
 * Feeds short byte strings to small screens and compares the text, colours and cursor that result.
 * The small sizes make wrapping and scrolling happen after a few characters.
 */
#include "door/ansi.h"

#include <gtest/gtest.h>

#include <string>

namespace door {
namespace {

// The characters of one row, trailing blanks trimmed.
std::string RowText(const AnsiTracker& t, int row) {
  std::string s;
  for (int c = 1; c <= t.Columns(); ++c) s.push_back(t.At(row, c).Ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(AnsiTracker, TextLandsWhereTheCursorIs) {
  AnsiTracker t(20, 5);
  t.Feed("\x1b[2J\x1b[H\x1b[1;33mTitle\r\n\x1b[3;5Hat\x1b[0;34;47m!");
  EXPECT_EQ(RowText(t, 1), "Title");
  EXPECT_EQ(RowText(t, 3), "    at!");
  EXPECT_EQ(t.At(1, 1).Colour, (Attr{14, 0, false}));
  // "at" fills columns 5 and 6, so "!" is at 7. Its 0 first drops the bold left by the title,
  // which is why blue is 1 and not 9.
  EXPECT_EQ(t.At(3, 7).Colour, (Attr{1, 7, false}));
  EXPECT_EQ(t.Row(), 3);
  EXPECT_EQ(t.Column(), 8);
}

TEST(AnsiTracker, BottomRowScrollsTheScreenUp) {
  AnsiTracker t(10, 3);
  t.Feed("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(RowText(t, 1), "two");
  EXPECT_EQ(RowText(t, 2), "three");
  EXPECT_EQ(RowText(t, 3), "four");
  EXPECT_EQ(t.Row(), 3);
}

TEST(AnsiTracker, LongLineWrapsOnlyWhenTheNextCharacterComes) {
  AnsiTracker t(4, 3);
  t.Feed("abcd");
  EXPECT_EQ(t.Row(), 1);
  // Inside, the column is already 5; Column() reports the last real one.
  EXPECT_EQ(t.Column(), 4);
  t.Feed("e");
  EXPECT_EQ(RowText(t, 1), "abcd");
  EXPECT_EQ(RowText(t, 2), "e");
}

TEST(AnsiTracker, ErasesLinesAndTheScreen) {
  AnsiTracker t(6, 3);
  t.Feed("aaaaaa\r\nbbbbbb\r\ncccccc\x1b[2;3H\x1b[K");
  EXPECT_EQ(RowText(t, 2), "bb");
  t.Feed("\x1b[1K");
  EXPECT_EQ(RowText(t, 2), "");
  t.Feed("\x1b[1;4H\x1b[J");
  EXPECT_EQ(RowText(t, 1), "aaa");
  EXPECT_EQ(RowText(t, 3), "");
  t.Feed("\x1b[2J");
  EXPECT_EQ(RowText(t, 1), "");
  EXPECT_EQ(t.Row(), 1);
  EXPECT_EQ(t.Column(), 1);
}

TEST(AnsiTracker, BackspaceAndSavedCursorMoveWithoutWriting) {
  AnsiTracker t(10, 3);
  // The literals are split because a hex escape would take the following 7 or 8 as another digit.
  // Two backspaces go from column 4 to 2, X leaves the cursor at 3, and that is where Y lands.
  t.Feed(
      "abc\b\bX\x1b"
      "7\x1b[3;1Hlow\x1b"
      "8Y");
  EXPECT_EQ(RowText(t, 1), "aXY");
  EXPECT_EQ(RowText(t, 3), "low");
}

}  // namespace
}  // namespace door
