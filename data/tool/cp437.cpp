/*
 * Converts between UTF-8 and CP437, with door::Cp437Glyph as the one table behind both directions.
 * Going to UTF-8 is a plain lookup for each byte. Going back, a UTF-8 sequence is decoded to a
 * code point, which is then searched for in the same table, so the two directions agree by
 * construction. The first sequence or character that fails ends the conversion with a message in
 * Error, so a caller looks at Error before it uses Bytes.
 */
#include "data/tool/cp437.h"

#include <cstdio>

#include "door/cp437.h"

namespace datatool {
namespace {

std::string CodePointName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

std::optional<unsigned char> UnicodeToCp437(char32_t cp) {
  // Taken before the glyph search so that control codes keep their own bytes: U+000A gives 0x0A,
  // while the glyph U+263A reaches 0x01 through the search below.
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  for (unsigned b = 1; b < 0x100; ++b) {
    if (door::Cp437Glyph(static_cast<unsigned char>(b)) == cp) return static_cast<unsigned char>(b);
  }
  switch (cp) {
    case 0x03B2:
      return 0xE1;  // Greek beta looks like the PC's sharp s
    case 0x03BC:
      return 0xE6;  // Greek mu for the micro sign
    case 0x2126:
      return 0xEA;  // ohm sign for omega
    case 0x2211:
      return 0xE4;  // n-ary sum for sigma
    default:
      return std::nullopt;
  }
}

std::string Cp437GlyphsToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) door::AppendUtf8(out, door::Cp437Glyph(static_cast<unsigned char>(c)));
  return out;
}

Cp437Text Utf8ToCp437(std::string_view utf8) {
  Cp437Text result;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Number of continuation bytes after the lead. For E2 96 91 the lead gives extra 2 and cp
    // 0x02, then the loop makes 0x96 and at last 0x2591.
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // Stray continuation bytes (0x80..0xBF) and leads from 0xF8 up end here. The position counts
      // from 1 and is that of the lead byte.
      result.Error = "malformed UTF-8 at byte " + std::to_string(i + 1);
      return result;
    }
    // The last byte of the sequence is at i + extra, so this must come before the loop that reads
    // it.
    if (i + extra >= utf8.size()) {
      result.Error = "malformed UTF-8 at byte " + std::to_string(i + 1);
      return result;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        result.Error = "malformed UTF-8 at byte " + std::to_string(i + 1);
        return result;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    const auto b = UnicodeToCp437(cp);
    if (!b) {
      std::string shown;
      door::AppendUtf8(shown, cp);
      result.Error =
          "character " + shown + " (" + CodePointName(cp) + ") is not in the PC character set";
      return result;
    }
    result.Bytes += static_cast<char>(*b);
    i += extra + 1;
  }
  return result;
}

}  // namespace datatool
