// A hidden key sequence: letters that a menu does not answer, typed in order, do what the menu
// never shows. The menu runner feeds it every key outside the menu's own set.
#pragma once

#include <cstddef>
#include <span>

namespace skarn {

class HiddenSequence {
 public:
  // The letters stay the owner's (the session's settings); an empty sequence never completes.
  explicit HiddenSequence(std::span<const char> letters) : letters_(letters) {}

  // The first of the letters that `key` is decides: the first letter starts the sequence, or
  // drops it when it was already started; a later letter moves on right after the one before
  // it and starts over anywhere else. A key that is none of the letters changes nothing. True
  // when the key completes the sequence, which then starts over.
  [[nodiscard]] bool Feed(int key);
  // How many letters in order have been typed so far.
  [[nodiscard]] std::size_t Progress() const { return progress_; }

 private:
  std::span<const char> letters_;
  std::size_t progress_ = 0;
};

}  // namespace skarn
