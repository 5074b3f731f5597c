#include "common/newslog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

class NewsLogTest : public testing::GameDirTest {};

const std::string kHeader =
    "14 !-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-= Universe Today =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-\r\n";

TEST_F(NewsLogTest, TheFirstNewsOfADayStartsTheLogWithItsHeader) {
  struct Case {
    const char* What;
    std::optional<std::string> Before;  // log.dat before the first news; nothing: no file
  };
  const Case cases[] = {
      {"no log", std::nullopt},
      {"the no-log line of the start-up", "12 ! There is no log for this day yet.\r\n"},
      {"the no-log line ended by LF only", "12 ! There is no log for this day yet.\n"},
      {"the no-log line unended", "12 ! There is no log for this day yet."},
      {"an empty log", ""},
  };
  for (const Case& c : cases) {
    fs::remove(root_ / "log.dat");
    if (c.Before) WriteDisk("log.dat", *c.Before);
    GameDir dir(root_);
    AppendNews(dir, "15 !Bones is seen in the Milky Way galaxy.");
    AppendNews(dir, "13 !Zed's cloak fails.");
    EXPECT_EQ(Disk("log.dat"), kHeader +
                                   "15 !Bones is seen in the Milky Way galaxy.\r\n"
                                   "13 !Zed's cloak fails.\r\n")
        << c.What;
  }
}

TEST_F(NewsLogTest, TheLogTheStartUpMadeIsStartedByTheFirstNews) {
  GameDir dir(root_);
  EnsureLogs(dir);
  AppendNews(dir, "15 !Bones is seen in the Milky Way galaxy.");
  EXPECT_EQ(Disk("log.dat"), kHeader + "15 !Bones is seen in the Milky Way galaxy.\r\n");
  EXPECT_EQ(Disk("yestlog.dat"), "12 ! There is no log for this day yet.\r\n")
      << "yesterday had no news";
}

TEST_F(NewsLogTest, ANoLogLineWithNewsAfterItIsLeftAsItIs) {
  GameDir dir(root_);
  WriteDisk("log.dat", "12 ! There is no log for this day yet.\r\n9 !kept\r\n");
  AppendNews(dir, "15 !more");
  EXPECT_EQ(Disk("log.dat"), "12 ! There is no log for this day yet.\r\n9 !kept\r\n15 !more\r\n");
}

TEST_F(NewsLogTest, AfterTheLogIsRotatedTheNextNewsStartsANewOne) {
  GameDir dir(root_);
  AppendNews(dir, "9 !old");
  ASSERT_TRUE(dir.RenameFile("log.dat", "yestlog.dat"));
  AppendNews(dir, "9 !Maintenance Runs.");
  EXPECT_EQ(Disk("log.dat"), kHeader + "9 !Maintenance Runs.\r\n");
  EXPECT_EQ(Disk("yestlog.dat"), kHeader + "9 !old\r\n");
}

TEST_F(NewsLogTest, OneCallAddsExactlyOneLineToTheFileWhereItLies) {
  GameDir dir(root_);
  WriteDisk("log.dat", "12 !no line end");
  struct stat was {};
  ASSERT_EQ(::stat((root_ / "log.dat").c_str(), &was), 0);
  AppendNews(dir, "15 !two\r\nlines\n");
  EXPECT_EQ(Disk("log.dat"), "12 !no line end\r\n15 !two  lines \r\n");
  // Added in place, so a sysop following the log (tail -f) goes on seeing the news.
  struct stat now {};
  ASSERT_EQ(::stat((root_ / "log.dat").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
}

// The news of an arrival is not synced on its own: the node's next synced write takes it along,
// before that write returns; other nodes read it at once.
TEST_F(NewsLogTest, ALineLeftForTheNextSyncIsSyncedByTheNodesNextSyncedWrite) {
  std::vector<std::string> synced;
  GameDirOptions options;
  options.OnFileSync = [&](std::string_view name) { synced.emplace_back(name); };
  GameDir dir(root_, options);
  WriteDisk("log.dat", kHeader);
  AppendNews(dir, "15 !Bones is seen in the Milky Way galaxy.", Durability::WithNextSync);
  EXPECT_TRUE(synced.empty());
  EXPECT_EQ(GameDir(root_).ReadFile("log.dat"),
            kHeader + "15 !Bones is seen in the Milky Way galaxy.\r\n")
      << "another node sees the line before any sync";

  dir.WriteRecord("page.dat", 0, "x");  // a write that syncs nothing else waits
  EXPECT_EQ(synced, (std::vector<std::string>{"log.dat", "page.dat"}));
  synced.clear();
  dir.WriteRecord("page.dat", 0, "y");
  EXPECT_EQ(synced, std::vector<std::string>{"page.dat"}) << "synced once";

  synced.clear();
  AppendNews(dir, "15 !Cid is seen in the Milky Way galaxy.");
  EXPECT_EQ(synced, std::vector<std::string>{"log.dat"}) << "other news is synced as before";
}

TEST_F(NewsLogTest, MissingLogsAreCreatedWithTheNoLogLineAndOthersKept) {
  GameDir dir(root_);
  WriteDisk("log.dat", "9 !today\r\n");
  EnsureLogs(dir);
  EXPECT_EQ(Disk("yestlog.dat"), "12 ! There is no log for this day yet.\r\n");
  EXPECT_EQ(Disk("log.dat"), "9 !today\r\n");
  fs::remove(root_ / "log.dat");
  EnsureLogs(dir);
  EXPECT_EQ(Disk("log.dat"), "12 ! There is no log for this day yet.\r\n");
}

TEST(ColouredLines, ReadTheColourAndKeepTheTextsSpaces) {
  struct Case {
    std::string Line;
    ColouredLine Expected;
  };
  for (const Case& c : std::vector<Case>{
           {"9 !Maintenance Runs.", {9, "Maintenance Runs."}},
           {"12 ! There is no log for this day yet.", {12, " There is no log for this day yet."}},
           {"15 !", {15, ""}},
           {"0 !   three spaces", {0, "   three spaces"}},
           {"14 !a !b", {14, "a !b"}},
           // Damage a sysop's editor may leave: a usable colour is kept, else the line shows whole.
           {"3!tight", {3, "tight"}},
           {"3 loose", {3, "loose"}},
           {"3", {3, ""}},
           {" 5 !lead", {5, "lead"}},
           {"x !text", {7, "x !text"}},
           {"16 !too high", {7, "16 !too high"}},
           {"-1 !negative", {7, "-1 !negative"}},
           {"", {7, ""}},
       }) {
    EXPECT_EQ(ParseColouredLine(c.Line), c.Expected) << c.Line;
  }
}

TEST(ColouredLines, TextIsReadUpTo255Characters) {
  const std::string text(300, 'z');
  EXPECT_EQ(ParseColouredLine("10 !" + text).Text, text.substr(0, 255));
  EXPECT_EQ(ParseColouredLine(text).Text, text.substr(0, 255));
}

TEST(ColouredLines, AFileIsItsLines) {
  EXPECT_EQ(ParseColouredText("9 !a\r\n10 ! b\r\n"),
            (std::vector<ColouredLine>{{9, "a"}, {10, " b"}}));
  EXPECT_EQ(FormatColouredLine(15, " x"), "15 ! x");
  EXPECT_EQ(ParseColouredLine(FormatColouredLine(11, "  round trip")),
            (ColouredLine{11, "  round trip"}));
}

}  // namespace
}  // namespace skarn
