#include "common/sysoplog.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

class SysopLogTest : public testing::GameDirTest {
 protected:
  const DateTime when = MakeDateTime(2027, 3, 2, 20, 5, 9);
};

TEST_F(SysopLogTest, EachEntryIsOneLineWithTimeNodeWhatAndFile) {
  GameDir dir(root_);
  ASSERT_TRUE(AppendSysopLog(dir, when, 3, "lock stop: the file stayed locked", "users.dat"));
  ASSERT_TRUE(AppendSysopLog(dir, MakeDateTime(2027, 3, 2, 21, 0, 0), 12, "maintenance run"));
  EXPECT_EQ(Disk("skarnoth.log"),
            "2027-03-02 20:05:09 node 3: lock stop: the file stayed locked [users.dat]\r\n"
            "2027-03-02 21:00:00 node 12: maintenance run\r\n");
}

TEST_F(SysopLogTest, LineBreaksAndControlBytesInAMessageStayOnItsLine) {
  // A drop file's contents can reach a message; a caller must not be able to forge log lines.
  EXPECT_EQ(FormatSysopLogLine(when, 1, "bad\r\n2027-01-01 00:00:00 node 9: forged\x1b[2J", "a\nb"),
            "2027-03-02 20:05:09 node 1: bad  2027-01-01 00:00:00 node 9: forged [2J [a b]\r\n");
}

TEST_F(SysopLogTest, ALineCutShortByACrashIsEndedBeforeTheNextOne) {
  WriteDisk("skarnoth.log", "2027-03-01 10:00:00 node 2: run-ti");
  GameDir dir(root_);
  ASSERT_TRUE(AppendSysopLog(dir, when, 1, "maintenance run"));
  EXPECT_EQ(
      Disk("skarnoth.log"),
      "2027-03-01 10:00:00 node 2: run-ti\r\n2027-03-02 20:05:09 node 1: maintenance run\r\n");
}

TEST_F(SysopLogTest, ALogThatStaysLockedIsSkippedWithoutStoppingTheGame) {
  testing::HeldLock other(root_, "skarnoth.log");
  GameDirOptions briefly;
  briefly.LockWait = std::chrono::milliseconds(1);
  GameDir dir(root_, briefly);
  EXPECT_FALSE(AppendSysopLog(dir, when, 1, "maintenance run"));
  other.Release();
  EXPECT_TRUE(AppendSysopLog(dir, when, 1, "maintenance run"));
}

TEST_F(SysopLogTest, RotationKeepsAWeekOfDays) {
  GameDir dir(root_);
  for (int day = 1; day <= 9; ++day) {
    ASSERT_TRUE(AppendSysopLog(dir, MakeDateTime(2027, 3, day), 1, "day " + std::to_string(day)));
    RotateSysopLog(dir);
  }
  EXPECT_EQ(Disk("skarnoth.log"), "");  // a new day's log starts with its first line
  EXPECT_EQ(Disk("skarnoth.log.1"), "2027-03-09 00:00:00 node 1: day 9\r\n");
  EXPECT_EQ(Disk("skarnoth.log.7"), "2027-03-03 00:00:00 node 1: day 3\r\n");
  EXPECT_FALSE(dir.Exists("skarnoth.log.8"));
}

}  // namespace
}  // namespace skarn
