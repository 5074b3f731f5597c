#include "door/decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "door/keys.h"

namespace door {
namespace {

std::vector<int> Decode(std::string_view bytes, bool resolve = true) {
  KeyDecoder d;
  d.Feed(bytes);
  if (resolve) d.Resolve();
  std::vector<int> keys;
  while (d.HasKey()) keys.push_back(d.NextKey());
  return keys;
}

TEST(KeyDecoder, EnterIsOneKeyHoweverItIsSent) {
  struct Case {
    std::string_view bytes;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"\r", {KeyEnter}},
      {"\r\n", {KeyEnter}},
      {std::string_view("\r\0", 2), {KeyEnter}},
      {"\n", {KeyEnter}},
      {"a\r\nb", {'a', KeyEnter, 'b'}},
      {"\r\r", {KeyEnter, KeyEnter}},
      {"\n\n", {KeyEnter, KeyEnter}},
      {"\r\n\r\n", {KeyEnter, KeyEnter}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Decode(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, CrLfSplitAcrossReadsIsStillOneEnter) {
  KeyDecoder d;
  d.Feed("\r");
  d.Feed("\n");
  EXPECT_EQ(d.NextKey(), KeyEnter);
  EXPECT_FALSE(d.HasKey());
}

TEST(KeyDecoder, ArrowAndFunctionKeysArriveNamed) {
  struct Case {
    std::string_view bytes;
    int key;
  };
  const std::vector<Case> cases = {
      {"\x1b[A", KeyUp},  {"\x1b[B", KeyDown}, {"\x1b[C", KeyRight},     {"\x1b[D", KeyLeft},
      {"\x1bOA", KeyUp},  {"\x1b[H", KeyHome}, {"\x1b[4~", KeyEnd},      {"\x1b[3~", KeyDelete},
      {"\x1bOP", KeyF1},  {"\x1b[18~", KeyF7}, {"\x1b[19~", KeyF8},      {"\x1b[21~", KeyF10},
      {"\x1b[[A", KeyF1}, {"\x1b[[E", KeyF5},  {"\x1b[6~", KeyPageDown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes, false), std::vector<int>{c.key}) << ::testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, SequenceArrivingByteByByteIsOneKey) {
  KeyDecoder d;
  for (char c : std::string_view("\x1b[21~")) {
    EXPECT_FALSE(d.HasKey());
    d.Feed(std::string_view(&c, 1));
  }
  EXPECT_EQ(d.NextKey(), KeyF10);
  EXPECT_FALSE(d.HasKey());
}

TEST(KeyDecoder, LoneEscapeIsAKeyOnlyAfterResolve) {
  KeyDecoder d;
  d.Feed("\x1b");
  EXPECT_FALSE(d.HasKey());
  EXPECT_TRUE(d.Pending());
  d.Resolve();
  EXPECT_EQ(d.NextKey(), KeyEscape);
  // ESC then a letter that starts no sequence: both keys, nothing lost.
  EXPECT_EQ(Decode("\x1bq", false), (std::vector<int>{KeyEscape, 'q'}));
}

TEST(KeyDecoder, OneResolveSettlesEveryPendingByte) {
  struct Case {
    std::string_view bytes;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"\x1b", {KeyEscape}},
      // A sequence cut off by a new ESC is dropped; the new ESC alone is the Escape key.
      {"\x1b[6\x1b", {KeyEscape}},
      {"a\x1b[1;5\x1b\x1b", {'a', KeyEscape, KeyEscape}},
      {"\x1b[6\x1b[B", {KeyDown}},
      // A sequence cut short types nothing: no stray letters.
      {"\x1b[", {}},
      {"\x1bO", {}},
      {"\x1b[21", {}},
      {"\x1b[111111111111111111111111", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.Feed(c.bytes);
    d.Resolve();
    EXPECT_FALSE(d.Pending()) << ::testing::PrintToString(c.bytes);
    std::vector<int> keys;
    while (d.HasKey()) keys.push_back(d.NextKey());
    EXPECT_EQ(keys, c.keys) << ::testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, OverlongSequenceResolvedLeavesTheNextLetterAKey) {
  KeyDecoder d;
  d.Feed("\x1b[111111111111111111111111");
  d.Resolve();
  d.Feed("A");
  EXPECT_EQ(d.NextKey(), 'A');
}

// ESC, a pause longer than the wait, then the rest of the arrow key: the rest types nothing.
TEST(KeyDecoder, LateRestOfASplitSequenceIsDropped) {
  struct Case {
    std::string_view first;
    std::string_view rest;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"\x1b", "[Bx", {KeyEscape, 'x'}},
      {"\x1b", "OAx", {KeyEscape, 'x'}},
      {"\x1b", "[6~x", {KeyEscape, 'x'}},
      {"\x1b", "[1;5Ax", {KeyEscape, 'x'}},
      {"\x1b[", "Bx", {'x'}},
      {"\x1b[2", "1~x", {'x'}},
      // Not the rest of a sequence: keys as typed, the ESC given once.
      {"\x1b", "qB", {KeyEscape, 'q', 'B'}},
      {"\x1b", "\x1b[A", {KeyEscape, KeyUp}},
      {"\x1b[", "\r", {KeyEnter}},
  };
  for (const auto& c : cases) {
    KeyDecoder d;
    d.Feed(c.first);
    d.Resolve();
    d.Feed(c.rest);
    std::vector<int> keys;
    while (d.HasKey()) keys.push_back(d.NextKey());
    EXPECT_EQ(keys, c.keys) << ::testing::PrintToString(c.first)
                            << ::testing::PrintToString(c.rest);
  }
}

TEST(KeyDecoder, AfterSettleTheSameBytesAreKeysAgain) {
  KeyDecoder d;
  d.Feed("\x1b");
  d.Resolve();
  d.Settle();
  d.Feed("[B");
  EXPECT_EQ(d.NextKey(), KeyEscape);
  EXPECT_EQ(d.NextKey(), '[');
  EXPECT_EQ(d.NextKey(), 'B');
  EXPECT_FALSE(d.HasKey());
}

TEST(KeyDecoder, UnknownOrOverlongSequencesTypeNothing) {
  EXPECT_TRUE(Decode("\x1b[99~", false).empty());
  EXPECT_EQ(Decode("\x1b[1111111111111111111111xq", false), (std::vector<int>{'q'}));
}

TEST(KeyDecoder, DeleteIsBackspaceAndHighBytesPass) {
  EXPECT_EQ(Decode("\x7f\x08\xe1"), (std::vector<int>{KeyBackspace, KeyBackspace, 0xE1}));
}

TEST(KeyDecoder, SurvivesEveryByteValueInAnyOrder) {
  // A crude fuzz: every byte value, in several strides, never throws and never loses the decoder.
  for (int stride = 1; stride < 7; ++stride) {
    KeyDecoder d;
    std::string junk;
    for (int i = 0; i < 256 * 4; ++i) junk.push_back(static_cast<char>((i * stride * 37) & 0xFF));
    d.Feed(junk);
    d.Resolve();
    while (d.HasKey()) {
      const int k = d.NextKey();
      EXPECT_GE(k, 0);
      EXPECT_LE(k, KeyF12);
    }
    d.Feed("z");
    ASSERT_TRUE(d.HasKey());
    EXPECT_EQ(d.NextKey(), 'z');
  }
}

TEST(Utf8ToCp437, TerminalUtf8BecomesPcBytes) {
  Utf8ToCp437 u;
  EXPECT_EQ(u.Feed("a\xc3\xa9\xe2\x96\x88"), "a\x82\xdb");  // é and █
  // A character split across reads, and one CP437 lacks.
  EXPECT_EQ(u.Feed("\xc3"), "");
  EXPECT_EQ(u.Feed("\xbc\xe2\x82\xac!"), "\x81!");  // ü, then € (none) dropped
}

}  // namespace
}  // namespace door
