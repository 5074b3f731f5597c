// Packet signatures: HMAC-SHA256 (OpenSSL's) under the secret two boards share, written as 64
// lower-case hex digits.
#pragma once

#include <string>
#include <string_view>

namespace skarn::league {

inline constexpr std::size_t SignatureHexSize = 64;

std::string SignatureOf(std::string_view secret, std::string_view bytes);
// Compared in constant time, so a forger learns nothing from how long a refusal takes.
bool SignatureMatches(std::string_view secret, std::string_view bytes, std::string_view hex);

}  // namespace skarn::league
