// R(n), the game's one source of chance.
//
// The engine is std::mt19937, whose output the standard fixes; the step from its output to a
// number below n is ours, because the standard distributions differ between libraries and a
// seed must replay the same game everywhere.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/clock.h"

namespace skarn {

class Random {
 public:
  virtual ~Random() = default;
  // Uniform over 0..n-1; 0 when n is 0 or less.
  virtual int R(int n) = 0;
};

class SeededRandom : public Random {
 public:
  explicit SeededRandom(std::uint32_t seed) : engine_(seed), seed_(seed) {}
  int R(int n) override;
  std::uint32_t Seed() const { return seed_; }

 private:
  std::mt19937 engine_;
  std::uint32_t seed_;
};

// Hands out the given values in order, for tests that need one particular roll. A value that
// does not fit the range asked for, or running out, is the test's bug and throws.
class ScriptedRandom : public Random {
 public:
  explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
  int R(int n) override;
  bool Exhausted() const { return next_ >= values_.size(); }

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
};

struct SeedChoice {
  std::uint32_t Seed = 0;
  std::string Error;  // non-empty when the value was unusable and the clock seeded instead
};

// The seed for a value of SKARNOTH_SEED (null when unset): that number, else one from the clock.
[[nodiscard]] SeedChoice SeedFor(const char* value, const Clock& clock);
[[nodiscard]] SeedChoice SeedFromEnvironment(const Clock& clock);

}  // namespace skarn
