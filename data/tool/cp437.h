// Texts of the catalogue sources are UTF-8; the game's files hold CP437. Every byte has exactly
// one Unicode form here (the control bytes 1..31 and 127 as their PC glyphs), so a dump builds
// back to the same bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace datatool {

// The CP437 byte of a code point, or nullopt when the PC character set has none. Besides the
// glyphs, control code points map to their own bytes, and a few look-alikes (Greek beta, micro)
// to the PC's letter.
std::optional<unsigned char> UnicodeToCp437(char32_t cp);

// Every byte as its PC glyph (door::Cp437Glyph; NUL stays U+0000), for the readable sources.
std::string Cp437GlyphsToUtf8(std::string_view cp437);

struct Cp437Text {
  std::string Bytes;  // the converted text, complete when Error is empty
  std::string Error;  // why it could not be converted
};
// UTF-8 to CP437; a malformed sequence or a character outside the PC set is an error naming it.
Cp437Text Utf8ToCp437(std::string_view utf8);

}  // namespace datatool
