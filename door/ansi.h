// Follows what our own output does to the caller's screen (cursor and colour), including the
// escape sequences inside screen files, so the game can read the cursor back and colour changes
// are only sent when the colour really changes.
#pragma once

#include <string_view>

namespace door {

struct Attr {
  int Fore = 7;  // 0..15
  int Back = 0;  // 0..7
  bool Blink = false;
  bool operator==(const Attr&) const = default;
};

class AnsiTracker {
 public:
  explicit AnsiTracker(int cols = 80, int rows = 25) : cols_(cols), rows_(rows) {}
  void Feed(std::string_view bytes);
  int Column() const { return col_ > cols_ ? cols_ : col_; }  // 1-based
  int Row() const { return row_; }                            // 1-based
  const Attr& Current() const { return attr_; }
  // The colour is unknown (start, or a sequence we don't follow): the next change must be sent.
  bool ColourKnown() const { return known_; }
  void SetColour(const Attr& a) {
    attr_ = a;
    known_ = true;
  }

 private:
  void Csi(char final);
  void Sgr();
  int Param(int i, int dflt) const;

  int cols_, rows_;
  int col_ = 1, row_ = 1;
  int savedCol_ = 1, savedRow_ = 1;
  Attr attr_;
  bool known_ = false;
  bool bold_ = false;
  enum class State { Text, Esc, Csi } state_ = State::Text;
  int params_[16] = {};
  int nparams_ = 0;
  bool private_ = false;
};

}  // namespace door
