/*
 * Checks the date parser against known weekdays and against text it must refuse, then the choice
 * of clock and the carrying of the fake clock. Expected values are written out in full, weekday
 * included, so a wrong conversion shows in whichever field it touches.
 */
#include "common/clock.h"

#include <gtest/gtest.h>

namespace skarn {
namespace {

TEST(Clock, ReadsTheIsoFormsOfTheTestHook) {
  struct Case {
    const char* Text;
    DateTime Expected;
  };
  // Weekdays from the calendar: 1 Jan 2000 was a Saturday, 29 Feb 2024 a Thursday.
  for (const Case& c : {
           Case{"2000-01-01T13:40:00", {2000, 1, 1, 6, 13, 40, 0, 0}},
           Case{"2024-02-29 00:05", {2024, 2, 29, 4, 0, 5, 0, 0}},
           Case{"2024-02-29", {2024, 2, 29, 4, 0, 0, 0, 0}},
           Case{"2026-12-22T23:59:59", {2026, 12, 22, 2, 23, 59, 59, 0}},
       }) {
    EXPECT_EQ(ParseIsoDateTime(c.Text), c.Expected) << c.Text;
  }
}

TEST(Clock, RefusesWhatIsNotARealDateAndTime) {
  // 2025-02-29 fails because 2025 is no leap year, T13 because the minutes are missing, and the
  // trailing Z because it makes 20 characters.
  for (const char* bad :
       {"", "2026", "26-12-22", "2026/12/22", "2026-02-30", "2025-02-29", "2026-13-01",
        "2026-00-10", "2026-12-22T24:00", "2026-12-22T13:60", "2026-12-22T13",
        "2026-12-22T13:40:00Z", "2026-12-22T13:40:61", "2026-12-22X13:40"}) {
    EXPECT_EQ(ParseIsoDateTime(bad), std::nullopt) << bad;
  }
}

TEST(Clock, TheHookFixesTheDateAndTimeOfDay) {
  ClockChoice choice = ClockFor("2026-12-22T13:40:00");
  ASSERT_TRUE(choice.Error.empty());
  const DateTime now = choice.Chosen->Now();
  EXPECT_EQ(now.Today(), (Date{2026, 12, 22}));
  EXPECT_EQ(now.Hour, 13);
  // Seconds are left out since the started clock runs on; the minute holds while less than 60
  // seconds pass after ClockFor.
  EXPECT_EQ(now.Minute, 40);
}

TEST(Clock, AnUnusableHookIsReportedAndTheRealClockTaken) {
  ClockChoice choice = ClockFor("tomorrow");
  EXPECT_NE(choice.Error.find("tomorrow"), std::string::npos);
  ASSERT_NE(choice.Chosen, nullptr);
  EXPECT_TRUE(ClockFor(nullptr).Error.empty());
}

TEST(Clock, TheFakeMovesAcrossMidnightMonthsAndYears) {
  FakeClock clock(MakeDateTime(2024, 2, 28, 23, 59, 59, 99));
  clock.Advance(1);
  EXPECT_EQ(clock.Now(), (DateTime{2024, 2, 29, 4, 0, 0, 0, 0}));
  clock.Set(MakeDateTime(2026, 12, 31, 23, 59, 59, 99));
  clock.Advance(1);
  EXPECT_EQ(clock.Now(), (DateTime{2027, 1, 1, 5, 0, 0, 0, 0}));
  // A negative step has to borrow back across the year end.
  clock.Advance(-1);
  EXPECT_EQ(clock.Now(), (DateTime{2026, 12, 31, 4, 23, 59, 59, 99}));
}

}  // namespace
}  // namespace skarn
