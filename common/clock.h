// The calendar date and time of day the game sees.
//
// SKARNOTH_NOW (ISO "2026-12-22T13:40:00") fixes the instant the game starts at; from there the
// time runs on with the real monotonic clock, so waits and time-of-day displays behave as in a
// real visit while the date stays under the test's control.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace skarn {

struct Date {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;    // 1..31
  friend bool operator==(const Date&, const Date&) = default;
};

struct DateTime {
  int Year = 0;
  int Month = 0;      // 1..12
  int Day = 0;        // 1..31
  int DayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  int Hour = 0;       // 0..23
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;  // 0..99
  Date Today() const { return {Year, Month, Day}; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// Local time of the machine.
class SystemClock : public Clock {
 public:
  DateTime Now() const override;
};

// Starts at a given instant and runs on with the monotonic clock.
class StartedClock : public Clock {
 public:
  explicit StartedClock(const DateTime& start);
  DateTime Now() const override;

 private:
  std::int64_t startHundredths_;
  std::chrono::steady_clock::time_point started_;
};

// Stands still until a test moves it.
class FakeClock : public Clock {
 public:
  explicit FakeClock(const DateTime& now) : now_(now) {}
  DateTime Now() const override { return now_; }
  void Set(const DateTime& now) { now_ = now; }
  // Moves on by n hundredths of a second, across midnight and month ends as a calendar does.
  void Advance(std::int64_t hundredths);

 private:
  DateTime now_;
};

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS" ('T' or a space between); nothing
// when the text is not a real date and time. The day of the week is filled in.
std::optional<DateTime> ParseIsoDateTime(std::string_view text);

// A complete DateTime (weekday included) for the given fields; the fields must be valid.
DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int hundredths = 0);

struct ClockChoice {
  std::unique_ptr<Clock> Chosen;
  std::string Error;  // non-empty when the value was unusable and the real clock was taken
};

// The clock for a value of SKARNOTH_NOW (null when unset).
[[nodiscard]] ClockChoice ClockFor(const char* now);
// The clock the environment asks for.
[[nodiscard]] ClockChoice ClockFromEnvironment();

}  // namespace skarn
