// Numbers typed by the caller: the whole line must be a decimal number that fits its width.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace skarn {

// An optional sign and decimal digits, nothing else; nothing when it does not fit.
[[nodiscard]] std::optional<std::int16_t> ParseInt16(std::string_view text);
[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace skarn
