// Turns the caller's bytes into keys: Enter however it is sent (CR, CR LF, CR NUL, LF), DEL as
// backspace, and the escape sequences of arrow and function keys as named keys. A lone ESC is only
// known after a short quiet spell, so the reader calls Resolve() when none follows.
//
// A network can split a sequence so that its rest comes after that spell: the ESC has then been
// given as a key, and the rest ("[B", "OA", "[6~") is dropped rather than typed as letters, until
// the reader calls Settle() to say that it is too late for it.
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
  // True while an escape sequence has started but not finished (a lone ESC among them).
  bool Pending() const { return (!seq_.empty() && !late_) || discarding_; }
  // No more bytes came: every pending byte is settled at once. A lone ESC is a key of its own; a
  // sequence cut short types nothing. What follows may be the late rest of either (see above).
  void Resolve();
  // The rest of a resolved sequence is no longer expected: the next bytes are keys again.
  void Settle();

 private:
  void FeedByte(unsigned char b);
  void FinishSequence();

  std::deque<int> keys_;
  void EndLateRest();
  bool ContinuesLateRest(unsigned char b) const;

  std::string seq_;  // ESC and the bytes after it
  bool afterCr_ = false;
  bool discarding_ = false;
  // seq_ was resolved: bytes that continue it are its late rest, dropped when it is complete.
  bool late_ = false;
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
