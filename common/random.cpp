/*
 * Draws the game's random numbers and chooses the seed they start from. A seeded source turns
 * engine output into an even choice below n, while a scripted one returns prepared values and
 * throws when they do not fit. The seed is taken from a setting when that is a valid number and
 * otherwise mixed from clocks and the process number.
 */
#include "common/random.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace skarn {

int SeededRandom::R(int n) {
  if (n <= 0) return 0;
  // Rejection keeps every value equally likely: draws at or above the last whole multiple of n
  // below 2^32 are thrown back.
  const std::uint64_t range = 1ULL << 32;
  // For n = 6, 2^32 leaves a remainder of 4, so the limit is 4294967292 and only the top four
  // values are drawn again.
  const std::uint64_t limit = range - range % static_cast<std::uint64_t>(n);
  for (;;) {
    const std::uint64_t x = engine_();
    if (x < limit) return static_cast<int>(x % static_cast<std::uint64_t>(n));
  }
}

int ScriptedRandom::R(int n) {
  if (next_ >= values_.size()) throw std::logic_error("scripted random numbers ran out");
  // The position moves on before the check, so a value that is refused is used up all the same.
  const int v = values_[next_++];
  // With n at 0 or below, the only value that fits is 0, matching SeededRandom.
  if (n <= 0 ? v != 0 : (v < 0 || v >= n)) {
    throw std::logic_error("scripted random number " + std::to_string(v) + " is not below " +
                           std::to_string(n));
  }
  return v;
}

namespace {

std::uint32_t SeedFromClock(const Clock& clock) {
  const DateTime t = clock.Now();
  // Two nodes started in the same hundredth still differ by process and fine monotonic time.
  std::uint64_t mix = static_cast<std::uint64_t>(
      ((((t.Year * 13LL + t.Month) * 32 + t.Day) * 24 + t.Hour) * 60 + t.Minute) * 6000 +
      t.Second * 100 + t.Hundredths);
  mix ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
         0x9E3779B97F4A7C15ULL;
  mix ^= static_cast<std::uint64_t>(::getpid()) << 20;
  // Folds the upper half into the lower, so the bits above the 32nd still affect the seed.
  return static_cast<std::uint32_t>(mix ^ (mix >> 32));
}

}  // namespace

// Unset and empty both fall to the clock without an Error; only unusable text sets one.
SeedChoice SeedFor(const char* value, const Clock& clock) {
  SeedChoice choice;
  if (value != nullptr && *value != '\0') {
    std::uint32_t seed = 0;
    const char* end = value + std::strlen(value);
    auto [ptr, ec] = std::from_chars(value, end, seed);
    // The whole text must be used up: "42abc" stops early, while " 42", "-1" and 4294967296 fail
    // in the conversion.
    if (ec == std::errc() && ptr == end) {
      choice.Seed = seed;
      return choice;
    }
    choice.Error = std::string("SKARNOTH_SEED \"") + value +
                   "\" is not a number from 0 to 4294967295; the clock seeds instead";
  }
  choice.Seed = SeedFromClock(clock);
  return choice;
}

SeedChoice SeedFromEnvironment(const Clock& clock) {
  return SeedFor(std::getenv("SKARNOTH_SEED"), clock);
}

}  // namespace skarn
