#include "common/numbers.h"

#include <charconv>
#include <limits>

namespace skarn {
namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  // from_chars takes no "+"; a caller may type one.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int16_t> ParseInt16(std::string_view text) {
  return ParseWhole<std::int16_t>(text);
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
  return ParseWhole<std::int32_t>(text);
}

std::int32_t CreditsThatFit(std::int32_t balance, std::int32_t amount) {
  using Limits = std::numeric_limits<std::int32_t>;
  const std::int64_t sum = std::int64_t{balance} + amount;
  if (sum > Limits::max()) return static_cast<std::int32_t>(Limits::max() - std::int64_t{balance});
  if (sum < Limits::min()) return static_cast<std::int32_t>(Limits::min() - std::int64_t{balance});
  return amount;
}

void AddCapped(I32& field, std::int32_t amount) { field += CreditsThatFit(field, amount); }

void CountOneCapped(I16& field) {
  if (field < std::numeric_limits<std::int16_t>::max()) ++field;
}

}  // namespace skarn
