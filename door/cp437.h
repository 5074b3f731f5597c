// The PC character set against Unicode, for terminals that want UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace door {

// The picture of a CP437 byte as a PC shows it (NUL stays NUL): every byte has one.
char32_t Cp437Glyph(unsigned char b);

// Unicode of a CP437 byte for a terminal. Terminal controls (NUL, BEL, BS, TAB, LF, CR, ESC) map to
// themselves.
char32_t Cp437ToUnicode(unsigned char b);

// The CP437 byte for a code point, or -1 when it has none.
int Cp437FromUnicode(char32_t cp);

std::string Cp437ToUtf8(std::string_view cp437);

// The same for a stream written in pieces: an escape sequence split across two writes stays one.
class Utf8Encoder {
 public:
  void Feed(std::string_view cp437, std::string& out);

 private:
  enum class State { Text, AfterEsc, Csi } state_ = State::Text;
};

void AppendUtf8(std::string& out, char32_t cp);

}  // namespace door
