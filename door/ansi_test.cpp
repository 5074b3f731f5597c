#include "door/ansi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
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

// The cells are filled in only when looked at. The reference fills them in as every byte comes;
// the other is looked at only now and then.
class Pair {
 public:
  explicit Pair(int rows) : looked_(80, rows, AnsiTracker::Cells::AtOnce), lazy_(80, rows) {}
  void Feed(std::string_view bytes) {
    looked_.Feed(bytes);
    lazy_.Feed(bytes);
  }
  void SetColour(const Attr& a) {
    looked_.SetColour(a);
    lazy_.SetColour(a);
  }
  // The whole screen, the cursor and the colour agree; `lazy` is looked at through a copy now and
  // then (as a chat's restore does) and itself at other times.
  void ExpectSame(bool throughCopy) const {
    const AnsiTracker copy = lazy_;
    const AnsiTracker& lazy = throughCopy ? copy : lazy_;
    ASSERT_EQ(lazy.Row(), looked_.Row());
    ASSERT_EQ(lazy.Column(), looked_.Column());
    ASSERT_EQ(lazy.Current(), looked_.Current());
    ASSERT_EQ(lazy.ColourKnown(), looked_.ColourKnown());
    for (int r = 1; r <= looked_.Rows(); ++r) {
      for (int c = 1; c <= looked_.Columns(); ++c) {
        ASSERT_EQ(lazy.At(r, c), looked_.At(r, c)) << "row " << r << " column " << c;
      }
    }
  }

 private:
  AnsiTracker looked_, lazy_;
};

// Bytes a door sends, in random order and random cuts: text, line ends, cursor moves, erases,
// clears, colours, saved cursors, sequences we don't follow, and now and then any byte at all.
std::string RandomBytes(std::mt19937& rng) {
  static const char* const kPieces[] = {"\x1b[2J",
                                        "\x1b[H",
                                        "\x1b[0;1;33;44m",
                                        "\x1b[5;10H",
                                        "\x1b[K",
                                        "\x1b[1K",
                                        "\x1b[2K",
                                        "\x1b[J",
                                        "\x1b[1J",
                                        "\x1b[A",
                                        "\x1b[3B",
                                        "\x1b[C",
                                        "\x1b[20D",
                                        "\x1b[s",
                                        "\x1b[u",
                                        "\x1b"
                                        "7",
                                        "\x1b"
                                        "8",
                                        "\r\n",
                                        "\n",
                                        "\r",
                                        "\b",
                                        "\t",
                                        "\x1b[?25l",
                                        "\x1b[m",
                                        "\x1b[1;31m",
                                        "\x1b[22m",
                                        "\x1b[90m",
                                        "\x1b[39;49m",
                                        "\x1b[5m",
                                        "\x1b[25m",
                                        "\x1b[2;J",
                                        "\x1b[25;80f",
                                        "\x1b",
                                        "[",
                                        "3",
                                        ";",
                                        "m",
                                        "\a",
                                        "Text on the line ",
                                        "\xb0\xb1\xb2"};
  std::string out;
  const int parts = 1 + static_cast<int>(rng() % 6);
  for (int i = 0; i < parts; ++i) {
    if (rng() % 10 == 0) {
      out.push_back(static_cast<char>(rng() % 256));
    } else {
      out += kPieces[rng() % std::size(kPieces)];
    }
    if (rng() % 5 == 0) out.append(rng() % 200, static_cast<char>('A' + rng() % 26));
  }
  return out;
}

TEST(AnsiTracker, CellsFilledInLaterShowWhatEveryByteShowedAtOnce) {
  std::mt19937 rng(2027);
  for (int session = 0; session < 300; ++session) {
    Pair pair(1 + static_cast<int>(rng() % 25));
    const int chunks = static_cast<int>(rng() % 200);
    std::string picture;  // a long run sent again and again, as a screen file's picture is
    for (int i = 0; i < chunks; ++i) {
      if (!picture.empty() && rng() % 3 == 0) {
        if (rng() % 2 == 0) pair.Feed("\x1b[2J");
        pair.Feed(picture);
      } else {
        std::string bytes = RandomBytes(rng);
        while (rng() % 3 != 0) bytes += RandomBytes(rng);
        if (bytes.size() >= 512 && rng() % 2 == 0) picture = bytes;
        pair.Feed(bytes);
      }
      // The game's own colour changes come outside the bytes.
      if (rng() % 15 == 0) {
        pair.SetColour(
            Attr{static_cast<int>(rng() % 16), static_cast<int>(rng() % 8), rng() % 2 == 0});
      }
      if (rng() % 25 == 0) {
        ASSERT_NO_FATAL_FAILURE(pair.ExpectSame(rng() % 2 == 0));
      }
    }
    ASSERT_NO_FATAL_FAILURE(pair.ExpectSame(session % 2 == 0));
  }
}

TEST(AnsiTracker, CellsFilledInLaterShowARecordedSessionAsItCame) {
  // The game's bytes to a caller who made a character and walked through the city.
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/door/testdata/session.ans", std::ios::binary);
  const std::string session((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(session.size(), 10000u);
  std::mt19937 rng(25);
  Pair pair(25);
  for (std::size_t at = 0; at < session.size();) {
    const std::size_t cut = std::min<std::size_t>(session.size() - at, 1 + rng() % 3000);
    pair.Feed(std::string_view(session).substr(at, cut));
    at += cut;
    ASSERT_NO_FATAL_FAILURE(pair.ExpectSame(rng() % 2 == 0));
  }
}

}  // namespace
}  // namespace door
