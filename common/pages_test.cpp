/*
 * Checks the page and duel formats against literal bytes, then the rules for files shared between
 * nodes: a page is named after its slot, is never overwritten unread and disappears when taken.
 * The file tests work in a real temporary directory and look at the disk directly where the bytes
 * matter. One test lets two senders and a reader compete for a single slot to show that no page is
 * lost or read twice.
 */
#include "common/pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

// One page and the exact file content it must produce; Name becomes the last part of the test's
// name.
struct PageCase {
  const char* Name;
  Page Value;
  const char* Bytes;
};

class PageFormat : public ::testing::TestWithParam<PageCase> {};

// Both directions are compared with the same literal, so an error made alike in writing and
// reading cannot cancel itself out.
TEST_P(PageFormat, WritesTheLinesOfItsKindAndReadsThemBack) {
  const PageCase& c = GetParam();
  EXPECT_EQ(EncodePage(c.Value), c.Bytes);
  const Page back = DecodePage(c.Bytes);
  EXPECT_EQ(back.Kind, c.Value.Kind);
  EXPECT_EQ(back.From, c.Value.From);
  EXPECT_EQ(back.Message, c.Value.Message);
}

// The ordinary page has an empty middle line, which must keep its place or "bye" would move up to
// the second message line.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageFormat,
    ::testing::Values(PageCase{"Ordinary",
                               {"ZED", "KIRA", {"hello", "", "bye"}},
                               "ZED\r\nKIRA\r\nhello\r\n\r\nbye\r\n"},
                      PageCase{"Challenge",
                               {"INTERNODECHALLENGE", "Kira Nerys", {}},
                               "INTERNODECHALLENGE\r\nKira Nerys\r\n"},
                      PageCase{"Accept", {"ACCEPT", "", {}}, "ACCEPT\r\n"},
                      PageCase{"Decline", {"DECLINED", "", {}}, "DECLINED\r\n"}),
    [](const ::testing::TestParamInfo<PageCase>& c) { return std::string(c.param.Name); });

// Two lines, the last without a line end, are filled up to five; no bytes at all still give a page
// whose Kind is empty.
TEST(PageFormat, MissingLinesReadAsEmptyAndALoneLfEndsALine) {
  const Page p = DecodePage("ZED\nKIRA");
  EXPECT_EQ(p.Kind, "ZED");
  EXPECT_EQ(p.From, "KIRA");
  EXPECT_EQ(p.Message, (std::array<std::string, 3>{"", "", ""}));
  EXPECT_EQ(DecodePage("").Kind, "");
}

class PagesTest : public testing::GameDirTest {};

TEST_F(PagesTest, APageIsNamedAfterItsSlotAndTakingItDeletesIt) {
  GameDir dir(root_);
  EXPECT_FALSE(PageWaiting(dir, 7));
  EXPECT_FALSE(TakePage(dir, 7));
  ASSERT_TRUE(SendPage(dir, 7, {"ZED", "KIRA", {"a", "b", "c"}}));
  EXPECT_EQ(Disk("!7.pag"), "ZED\r\nKIRA\r\na\r\nb\r\nc\r\n");
  EXPECT_TRUE(PageWaiting(dir, 7));
  const std::optional<Page> p = TakePage(dir, 7);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->From, "KIRA");
  // Asks the file system itself, so the deletion is proved without relying on PageWaiting.
  EXPECT_FALSE(std::filesystem::exists(root_ / "!7.pag"));
  EXPECT_EQ(SlotDuelFile(7), "!7.war");
}

// The refused page leaves the first sender's in place, and the same send succeeds once that page
// has been taken.
TEST_F(PagesTest, AnUnreadPageIsNeverOverwritten) {
  GameDir dir(root_);
  ASSERT_TRUE(SendPage(dir, 3, {"ZED", "KIRA", {"first", "", ""}}));
  EXPECT_FALSE(SendPage(dir, 3, {"ZED", "ODO", {"second", "", ""}}));
  EXPECT_EQ(TakePage(dir, 3)->From, "KIRA");
  EXPECT_TRUE(SendPage(dir, 3, {"ZED", "ODO", {"second", "", ""}}));
}

// Only a challenge from the named challenger goes. Another's challenge differs in From, an
// ordinary page in Kind, and both must be back afterwards.
TEST_F(PagesTest, AWithdrawnChallengeGoesAndEveryOtherPageStays) {
  const struct {
    const char* Name;
    std::optional<Page> Waiting;
    bool Stays;
  } cases[] = {
      {"own challenge", Page{"INTERNODECHALLENGE", "Alpha", {}}, false},
      {"another's challenge", Page{"INTERNODECHALLENGE", "Carl", {}}, true},
      {"ordinary page", Page{"BRAVO", "ALPHA", {"hi", "", ""}}, true},
      {"nothing", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    GameDir dir(root_);
    // All cases share one directory and slot, and a page left by the case before would make
    // SendPage refuse.
    DeletePage(dir, 4);
    if (c.Waiting) {
      ASSERT_TRUE(SendPage(dir, 4, *c.Waiting));
    }
    WithdrawChallenge(dir, 4, "Alpha");
    ASSERT_EQ(PageWaiting(dir, 4), c.Stays);
    if (c.Stays) {
      // The page was taken, decoded and encoded again on its way back, so its bytes must come out
      // the same.
      EXPECT_EQ(Disk("!4.pag"), EncodePage(*c.Waiting));
    }
  }
}

// Senders keep a page waiting almost all the time while the reader takes them: every page a
// sender was told it delivered is read exactly once, none lost between the read and the delete.
TEST_F(PagesTest, EveryDeliveredPageIsTakenOnceWhileOthersKeepSending) {
  GameDirOptions fast;
  fast.Sync = false;
  GameDir dir(root_, fast);
  constexpr int kPerSender = 100;
  // Atomic because both senders count in it; taken needs no such care, since only the reader
  // changes it and it is read after the join.
  std::atomic<int> delivered{0};
  std::atomic<bool> done{false};
  auto sender = [&](const char* from) {
    // The count moves on only when a page was written, so a refused send is tried again until 100
    // have gone through.
    for (int sent = 0; sent < kPerSender;)
      if (SendPage(dir, 1, {"ZED", from, {std::to_string(sent), "", ""}})) {
        ++sent;
        ++delivered;
      }
  };
  int taken = 0;
  std::thread reader([&] {
    // The order of the two tests matters. Once done is seen true, both senders have finished, so a
    // last page is already there to be found. Asked the other way round, a page could arrive
    // between the two questions and be left behind.
    while (!done || PageWaiting(dir, 1))
      if (TakePage(dir, 1)) ++taken;
  });
  std::thread a(sender, "KIRA"), b(sender, "ODO");
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(delivered, 2 * kPerSender);
  EXPECT_EQ(taken, 2 * kPerSender);
}

}  // namespace
}  // namespace skarn

namespace skarn {
namespace {

struct DuelCase {
  const char* Name;
  // A std::string rather than a C string, because the binary case contains a zero byte that would
  // end the text early.
  std::string Bytes;
  bool Readable;
  char Kind;
  char Attack;
  int Amount;
};

class DuelMessageFormat : public ::testing::TestWithParam<DuelCase> {};

TEST_P(DuelMessageFormat, ReadsTheKindTheAttackAndTheNumberOrNothing) {
  const DuelCase& c = GetParam();
  const std::optional<DuelMessage> m = DecodeDuelMessage(c.Bytes);
  ASSERT_EQ(m.has_value(), c.Readable);
  if (!m) return;
  EXPECT_EQ(m->Kind, c.Kind);
  EXPECT_EQ(m->Attack, c.Attack);
  EXPECT_EQ(m->Amount, c.Amount);
}

// The unreadable cases fail at different steps: no first line, no digits after the attack letter,
// a character that is no digit, or more than nine digits. "Z5" is readable because any kind letter
// is accepted, and "HP4" because everything after the first line end is ignored.
INSTANTIATE_TEST_SUITE_P(
    Messages, DuelMessageFormat,
    ::testing::Values(DuelCase{"Punch", "HP12", true, 'H', 'P', 12},
                      DuelCase{"Special", "HS7", true, 'H', 'S', 7},
                      DuelCase{"UnknownAttack", "HQ3", true, 'H', 'Q', 3},
                      DuelCase{"Miss", "M000", true, 'M', 0, 0},
                      DuelCase{"RunAway", "R777\r\n", true, 'R', 0, 777},
                      DuelCase{"Error", "E47\r\n", true, 'E', 0, 47},
                      DuelCase{"OtherKindWithNumber", "Z5", true, 'Z', 0, 5},
                      DuelCase{"Empty", "", false, 0, 0, 0},
                      DuelCase{"HitWithoutDamage", "HK", false, 0, 0, 0},
                      DuelCase{"NotANumber", "HPxyz", false, 0, 0, 0},
                      DuelCase{"NumberThenJunk", "HP12x", false, 0, 0, 0},
                      DuelCase{"Binary", std::string("\x01\xff\x00\x02", 4), false, 0, 0, 0},
                      DuelCase{"TooLong", "HP99999999999999", false, 0, 0, 0},
                      DuelCase{"OnlyTheFirstLine", "HP4\r\ngarbage", true, 'H', 'P', 4}),
    [](const ::testing::TestParamInfo<DuelCase>& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace skarn
