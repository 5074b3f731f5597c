// Turns the caller's bytes into keys: Enter however it is sent (CR, CR LF, CR NUL, LF), DEL as
// backspace, and the escape sequences of arrow and function keys as named keys. A lone ESC is only
// known after a short quiet spell, so the reader calls Resolve() when none follows.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace door {

class KeyDecoder {
 public:
  void Feed(std::string_view bytes);
  bool HasKey() const { return !keys_.empty(); }
  int NextKey();
  // True while an escape sequence has started but not finished.
  bool Pending() const { return !seq_.empty(); }
  // No more bytes came: a pending ESC was a key of its own.
  void Resolve();

 private:
  void FeedByte(unsigned char b);
  void FinishSequence();

  std::deque<int> keys_;
  std::string seq_;  // bytes after ESC
  bool afterCr_ = false;
  bool discarding_ = false;
};

// The UTF-8 a terminal sends, turned back into CP437 bytes; what has no CP437 form is dropped.
class Utf8ToCp437 {
 public:
  std::string Feed(std::string_view bytes);

 private:
  char32_t cp_ = 0;
  int need_ = 0;
};

}  // namespace door
