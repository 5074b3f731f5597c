// Numbers typed by the caller: the whole line must be a decimal number that fits its width.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/records.h"

namespace skarn {

// An optional sign and decimal digits, nothing else; nothing when it does not fit.
[[nodiscard]] std::optional<std::int16_t> ParseInt16(std::string_view text);
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);

// The part of `amount` that `balance` can take and still fit its 32 bits: all of it, unless the
// sum would wrap past the limit.
[[nodiscard]] std::int32_t CreditsThatFit(std::int32_t balance, std::int32_t amount);

// A record's sums and counts stop at the limit of their field rather than wrapping round into a
// debt or a negative count: credits, experience, wins, losses, days away.
void AddCapped(I32& field, std::int32_t amount);
void CountOneCapped(I16& field);

}  // namespace skarn
