#include "common/lockwait.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

TEST(LockWait, TheSysopsMillisecondsBecomeTheWaitBeforeTheLockStop) {
  struct Case {
    const char* Value;  // nullptr: no LOCKWAIT in zyr.ctl
    int Milliseconds;
    bool Complaint;
  };
  const Case cases[] = {
      {nullptr, 9000, false},  {"50", 50, false},           {"1", 1, false},
      {"60000", 60000, false}, {"0", 9000, true},           {"60001", 9000, true},
      {"-5", 9000, true},      {"lots", 9000, true},        {"12ms", 9000, true},
      {"", 9000, true},        {"99999999999", 9000, true},
  };
  for (const Case& c : cases) {
    const std::string shown = c.Value ? c.Value : "(none)";
    std::map<std::string, std::string> settings;
    if (c.Value) settings["LOCKWAIT"] = c.Value;
    GameDirOptions options;
    const std::string complaint = ApplyLockWait(options, settings);
    EXPECT_EQ(options.LockWait, std::chrono::milliseconds(c.Milliseconds)) << shown;
    EXPECT_EQ(!complaint.empty(), c.Complaint) << shown << ": " << complaint;
    if (c.Complaint) {
      EXPECT_NE(complaint.find("LOCKWAIT " + std::string(c.Value)), std::string::npos) << complaint;
      EXPECT_NE(complaint.find("the default (9000) stays"), std::string::npos) << complaint;
    }
  }
}

class LockWaitTest : public testing::GameDirTest {};

TEST_F(LockWaitTest, AShortWaitEndsInTheLockStopSoon) {
  GameDirOptions options;
  ASSERT_EQ(ApplyLockWait(options, {{"LOCKWAIT", "40"}}), "");
  GameDir dir(root_, options);
  testing::HeldLock held(root_, "users.dat");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW((void)dir.ReadFile("users.dat"), LockStop);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(35));
  EXPECT_LT(waited, std::chrono::seconds(3));
}

}  // namespace
}  // namespace skarn
