#include "common/hidden_sequence.h"

namespace skarn {

bool HiddenSequence::Feed(int key) {
  for (std::size_t i = 0; i < letters_.size(); ++i) {
    if (key != letters_[i]) continue;
    const bool inTurn = progress_ == i;
    const bool last = i + 1 == letters_.size();
    progress_ = inTurn && !last ? i + 1 : 0;
    return inTurn && last;
  }
  return false;
}

}  // namespace skarn
