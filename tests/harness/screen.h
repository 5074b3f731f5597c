#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace harness {

// One character cell as a person sees it: colours are PC text colours 0..15 (ANSI 30-37 with bold
// become 8..15), default colours read as 7 on 0, reverse video is shown swapped.
struct Cell {
  uint32_t Ch = ' ';  // Unicode code point; a blank cell is a space
  int Fg = 7;
  int Bg = 0;
  bool Blink = false;
  bool Bold = false;
};

// A terminal emulator's screen fed with the bytes a program wrote. Rows and columns are 1-based.
class Screen {
 public:
  Screen(int rows, int cols, bool utf8);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(std::string_view bytes);
  // What the emulator answered (cursor position reports and the like), for the program's input.
  std::string TakeReplies();

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // UTF-8 text of one row, trailing blanks trimmed.
  std::string Row(int row) const;
  // Every row, trimmed, joined by '\n'.
  std::string Text() const;
  // `len` cells from (row, col), blanks kept.
  std::string TextAt(int row, int col, int len) const;
  Cell At(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  // True when `text` stands on one row, or spans rows where it holds '\n'.
  bool Contains(std::string_view text) const;
  // Numbered rows and the cursor, for failure messages.
  std::string Dump() const;

 private:
  std::string RowCells(int row, int col, int len) const;
  void CheckPos(int row, int col) const;

  int rows_;
  int cols_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermState* state_;
  std::string replies_;
};

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, uint32_t cp);
// Number of code points in UTF-8 text (a stray byte counts as one).
int CodePoints(std::string_view utf8);

}  // namespace harness
