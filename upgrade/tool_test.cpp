/*
 * Runs RunUpgradeTool in process on a users.dat in a test directory, and checks the exit code, the
 * stream that got the text and the bytes left on disk. Run empties both streams first, so each
 * check sees the latest call only.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "upgrade/convert.h"

namespace skarn::upgrade {
namespace {

class ToolTest : public testing::GameDirTest {
 protected:
  int Run(std::vector<std::string> args) {
    // The views point into args, which outlives the call below.
    std::vector<std::string_view> views(args.begin(), args.end());
    GameDirOptions files;
    files.Sync = false;
    files.LockWait = std::chrono::milliseconds(2);
    out_.str("");
    err_.str("");
    return RunUpgradeTool(views, out_, err_, files);
  }
  std::ostringstream out_, err_;
};

std::string OldPlayers(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    // Bytes 0..283 are the same in both layouts; the added zero is WonGame at 284, making 285.
    bytes += testing::RecordBytes(testing::NumberedPlayer(i)).substr(0, 284) + '\0';
  }
  return bytes;
}

TEST_F(ToolTest, HelpShowsTheUsageOnStandardOutput) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.str().find("usage: skarnconv [--force-old] [GAMEDIR]"), std::string::npos);
  EXPECT_NE(out_.str().find("users.dat.285"), std::string::npos);
  EXPECT_FALSE(dir_.Exists("users.dat"));
}

TEST_F(ToolTest, WrongArgumentsShowTheUsageAndChangeNothing) {
  WriteDisk("users.dat", OldPlayers(2));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--force"}, {root_.string(), root_.string()}, {"-x"}}) {
    EXPECT_EQ(Run(args), 2) << args[0];
    EXPECT_NE(err_.str().find("usage:"), std::string::npos) << args[0];
  }
  EXPECT_EQ(Disk("users.dat"), OldPlayers(2));
}

TEST_F(ToolTest, ConvertsTheNamedDirectoryAndSaysSoOnStandardOutput) {
  // 2 * 285 + 3 = 573 bytes, a multiple of neither 285 nor 289, so the size alone cannot tell the
  // format.
  WriteDisk("users.dat", OldPlayers(2) + "xyz");
  EXPECT_EQ(Run({root_.string()}), 0) << err_.str();
  EXPECT_NE(out_.str().find("Converted 2 records"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("Dropped 3 bytes"), std::string::npos) << out_.str();
  EXPECT_EQ(Disk("users.dat").size(), 2u * 289u);
}

TEST_F(ToolTest, ARefusalGoesToStandardErrorWithExitCodeOne) {
  const std::string current = testing::RecordBytes(testing::NumberedPlayers(2));
  WriteDisk("users.dat", current);
  EXPECT_EQ(Run({root_.string()}), 1);
  EXPECT_NE(err_.str().find("already in the current"), std::string::npos) << err_.str();
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Disk("users.dat"), current);
}

TEST_F(ToolTest, ForceOldConvertsAFileThatCannotBeToldApart) {
  // 82365 = 285 * 289 fits both record sizes, and all-zero records have an empty FirstName, which
  // neither reading accepts, so JudgeUsersFile answers Unknown.
  WriteDisk("users.dat", std::string(82365, '\0'));
  EXPECT_EQ(Run({root_.string()}), 1);
  EXPECT_EQ(Run({"--force-old", root_.string()}), 0) << err_.str();
  // The first 289 is the number of older records, the second the size of a current one.
  EXPECT_EQ(Disk("users.dat").size(), 289u * 289u);
}

}  // namespace
}  // namespace skarn::upgrade
