// Follows what our own output does to the caller's screen (cursor, colour and what each cell
// shows), including the escape sequences inside screen files, so the game can read the cursor
// back, colour changes are only sent when the colour really changes, and a screen can be drawn
// again after something (a chat, a notice) was put over it.
#pragma once

#include <string_view>
#include <vector>

namespace door {

struct Attr {
  int Fore = 7;  // 0..15
  int Back = 0;  // 0..7
  bool Blink = false;
  bool operator==(const Attr&) const = default;
};

struct Cell {
  char Ch = ' ';  // a CP437 byte
  Attr Colour;
  bool operator==(const Cell&) const = default;
};

class AnsiTracker {
 public:
  explicit AnsiTracker(int cols = 80, int rows = 25);
  void Feed(std::string_view bytes);
  int Column() const { return col_ > cols_ ? cols_ : col_; }  // 1-based
  int Row() const { return row_; }                            // 1-based
  int Columns() const { return cols_; }
  int Rows() const { return rows_; }
  const Cell& At(int row, int col) const;  // 1-based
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
  void Put(std::string_view text);
  void LineFeed();
  void Erase(int row, int fromCol, int toCol);
  Cell& CellAt(int row, int col);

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
  std::vector<Cell> cells_;  // row by row
};

}  // namespace door
