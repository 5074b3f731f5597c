#include "common/pages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

struct PageCase {
  const char* Name;
  Page Value;
  const char* Bytes;
};

class PageFormat : public ::testing::TestWithParam<PageCase> {};

TEST_P(PageFormat, WritesTheLinesOfItsKindAndReadsThemBack) {
  const PageCase& c = GetParam();
  EXPECT_EQ(EncodePage(c.Value), c.Bytes);
  const Page back = DecodePage(c.Bytes);
  EXPECT_EQ(back.Kind, c.Value.Kind);
  EXPECT_EQ(back.From, c.Value.From);
  EXPECT_EQ(back.Message, c.Value.Message);
}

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
  EXPECT_FALSE(std::filesystem::exists(root_ / "!7.pag"));
  EXPECT_EQ(SlotDuelFile(7), "!7.war");
}

TEST_F(PagesTest, AnUnreadPageIsNeverOverwritten) {
  GameDir dir(root_);
  ASSERT_TRUE(SendPage(dir, 3, {"ZED", "KIRA", {"first", "", ""}}));
  EXPECT_FALSE(SendPage(dir, 3, {"ZED", "ODO", {"second", "", ""}}));
  EXPECT_EQ(TakePage(dir, 3)->From, "KIRA");
  EXPECT_TRUE(SendPage(dir, 3, {"ZED", "ODO", {"second", "", ""}}));
}

// Senders keep a page waiting almost all the time while the reader takes them: every page a
// sender was told it delivered is read exactly once, none lost between the read and the delete.
TEST_F(PagesTest, EveryDeliveredPageIsTakenOnceWhileOthersKeepSending) {
  GameDirOptions fast;
  fast.Sync = false;
  GameDir dir(root_, fast);
  constexpr int kPerSender = 100;
  std::atomic<int> delivered{0};
  std::atomic<bool> done{false};
  auto sender = [&](const char* from) {
    for (int sent = 0; sent < kPerSender;)
      if (SendPage(dir, 1, {"ZED", from, {std::to_string(sent), "", ""}})) {
        ++sent;
        ++delivered;
      }
  };
  int taken = 0;
  std::thread reader([&] {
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
