/*
 * Turns calendar fields into one count of hundredths of a second since 1 January 1970 and back
 * again, so that adding time carries over midnight, month ends and leap days by itself. The
 * started clock, the fake clock and MakeDateTime go through this pair of conversions, which also
 * yields the weekday. ClockFor parses its text strictly and falls back to the machine's clock,
 * with an error text, when the text cannot be used.
 */
#include "common/clock.h"

#include <time.h>

#include <charconv>
#include <cstdlib>

namespace skarn {
namespace {

constexpr std::int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;

// DayOfWeek is not read and no time zone enters. One second and five hundredths into 2 January
// 1970 gives 8,640,000 + 105 = 8,640,105.
std::int64_t ToHundredths(const DateTime& t) {
  using namespace std::chrono;
  const sys_days d{year_month_day{year{t.Year}, month{static_cast<unsigned>(t.Month)},
                                  day{static_cast<unsigned>(t.Day)}}};
  const std::int64_t days = d.time_since_epoch().count();
  return days * kHundredthsPerDay + ((t.Hour * 60LL + t.Minute) * 60 + t.Second) * 100 +
         t.Hundredths;
}

DateTime FromHundredths(std::int64_t total) {
  using namespace std::chrono;
  std::int64_t days = total / kHundredthsPerDay;
  std::int64_t rest = total % kHundredthsPerDay;
  // Division rounds toward zero, so an instant before 1970 leaves a negative rest: -1 gives day 0
  // and rest -1, corrected to day -1 and 8,639,999, which is 23:59:59.99 on 31 December 1969.
  if (rest < 0) {
    rest += kHundredthsPerDay;
    --days;
  }
  const sys_days d{std::chrono::days{days}};
  const year_month_day ymd{d};
  DateTime t;
  t.Year = static_cast<int>(ymd.year());
  t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  t.DayOfWeek = static_cast<int>(weekday{d}.c_encoding());
  t.Hundredths = static_cast<int>(rest % 100);
  rest /= 100;
  t.Second = static_cast<int>(rest % 60);
  rest /= 60;
  t.Minute = static_cast<int>(rest % 60);
  t.Hour = static_cast<int>(rest / 60);
  return t;
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
  if (pos + width > text.size()) return false;
  for (std::size_t i = pos; i < pos + width; ++i) {
    // from_chars would take a minus sign and stop quietly at a stray character, so each position
    // is checked first; on failure out keeps its value.
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + pos, text.data() + pos + width, out);
  return true;
}

}  // namespace

DateTime SystemClock::Now() const {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  DateTime t;
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.DayOfWeek = local.tm_wday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  t.Hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
  return t;
}

StartedClock::StartedClock(const DateTime& start)
    : startHundredths_(ToHundredths(start)), started_(std::chrono::steady_clock::now()) {}

DateTime StartedClock::Now() const {
  const auto elapsed = std::chrono::steady_clock::now() - started_;
  // Elapsed time is cut to whole hundredths, 1,239 ms counting as 123. Each call measures from the
  // start instant again, so the cuts never add up.
  const auto hundredths = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed) / 10;
  return FromHundredths(startHundredths_ + hundredths.count());
}

void FakeClock::Advance(std::int64_t hundredths) {
  now_ = FromHundredths(ToHundredths(now_) + hundredths);
}

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second,
                      int hundredths) {
  // The weekday 0 is a placeholder; the trip through the count and back replaces it.
  DateTime t{year, month, day, 0, hour, minute, second, hundredths};
  return FromHundredths(ToHundredths(t));
}

std::optional<DateTime> ParseIsoDateTime(std::string_view text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  // The length has to be tested before text[4] and text[7] are read, because Digits only vouches
  // for the characters it was asked about.
  if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || !Digits(text, 5, 2, mo) ||
      text[7] != '-' || !Digits(text, 8, 2, d)) {
    return std::nullopt;
  }
  if (text.size() > 10) {
    if ((text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, h) || text.size() < 16 ||
        text[13] != ':' || !Digits(text, 14, 2, mi)) {
      return std::nullopt;
    }
    // With the tests above, only lengths 10, 16 and 19 get through.
    if (text.size() > 16 && (text.size() != 19 || text[16] != ':' || !Digits(text, 17, 2, s))) {
      return std::nullopt;
    }
  }
  const std::chrono::year_month_day ymd{std::chrono::year{y},
                                        std::chrono::month{static_cast<unsigned>(mo)},
                                        std::chrono::day{static_cast<unsigned>(d)}};
  // ok() refuses month 0 and 30 February. Digits cannot yield a negative number, so upper bounds
  // are enough for the time.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return MakeDateTime(y, mo, d, h, mi, s);
}

ClockChoice ClockFor(const char* now) {
  ClockChoice choice;
  if (now == nullptr || *now == '\0') {
    choice.Chosen = std::make_unique<SystemClock>();
  } else if (std::optional<DateTime> start = ParseIsoDateTime(now)) {
    choice.Chosen = std::make_unique<StartedClock>(*start);
  } else {
    choice.Chosen = std::make_unique<SystemClock>();
    choice.Error = std::string("SKARNOTH_NOW \"") + now +
                   "\" is not a date and time like 2026-12-22T13:40:00; the real clock is used";
  }
  return choice;
}

ClockChoice ClockFromEnvironment() { return ClockFor(std::getenv("SKARNOTH_NOW")); }

}  // namespace skarn
