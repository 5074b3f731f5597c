/*
 * Replays a stream of text and ANSI escape sequences on a grid of cells, so that cursor, colour
 * and contents match a terminal's. Feed is a state machine: it hands runs of text to Put, moves
 * the cursor for control bytes itself, and gives a finished CSI sequence to Csi, which leaves
 * colours to Sgr. Parser state, cursor and colour live in the object, so a sequence may be split
 * between two calls of Feed. Rows and columns count from 1, and col_ may stand at cols_ + 1, which
 * means that a wrap is pending.
 */
#include "door/ansi.h"

#include <algorithm>
#include <utility>

namespace door {
namespace {
// ANSI colour order against PC colour order (red and blue swap places).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

// Sizes below 1 become 1, so there is at least one cell and the clamps in At have a valid range.
// cells_ is declared after cols_ and rows_, so both are set when its size is computed.
AnsiTracker::AnsiTracker(int cols, int rows)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      cells_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_)) {}

// A position off the screen gives the nearest edge cell. With 80 columns, row 2 column 1 is index
// 80.
const Cell& AnsiTracker::At(int row, int col) const {
  row = std::clamp(row, 1, rows_);
  col = std::clamp(col, 1, cols_);
  return cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
}

Cell& AnsiTracker::CellAt(int row, int col) {
  return const_cast<Cell&>(std::as_const(*this).At(row, col));
}

// Erased cells take the current colour, as the caller's terminal fills them with its background.
void AnsiTracker::Erase(int row, int fromCol, int toCol) {
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, cols_);
  if (fromCol > toCol) return;
  Cell* line = &CellAt(row, 1);
  // toCol is inclusive and counts from 1, so line + toCol is one past the last cell erased.
  std::fill(line + fromCol - 1, line + toCol, Cell{' ', attr_});
}

void AnsiTracker::LineFeed() {
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // The bottom row: the screen scrolls up one line.
  std::move(cells_.begin() + cols_, cells_.end(), cells_.begin());
  // The move leaves the old bottom line in place as well, so it has to be blanked.
  Erase(rows_, 1, cols_);
}

void AnsiTracker::Put(std::string_view text) {
  while (!text.empty()) {
    // Writing in the last column leaves the cursor there until the next character wraps.
    if (col_ > cols_) {
      col_ = 1;
      LineFeed();
    }
    // The wrap above makes room at least 1, so each pass takes some text. With 4 columns and the
    // cursor at 3, "abc" writes "ab", col_ becomes 5, and "c" wraps to the next row.
    const std::size_t room = static_cast<std::size_t>(cols_ - col_ + 1);
    const std::string_view part = text.substr(0, room);
    Cell* cell = &CellAt(row_, col_);
    for (char ch : part) *cell++ = Cell{ch, attr_};
    col_ += static_cast<int>(part.size());
    text.remove_prefix(part.size());
  }
}

int AnsiTracker::Param(int i, int dflt) const {
  // A parameter left out and one given as 0 both take the default: ESC [ 0 A moves up one row.
  return i < nparams_ && params_[i] > 0 ? params_[i] : dflt;
}

void AnsiTracker::Sgr() {
  if (nparams_ == 0) nparams_ = 1, params_[0] = 0;
  for (int i = 0; i < nparams_; ++i) {
    const int p = params_[i];
    if (p == 0) {
      attr_ = Attr{};
      bold_ = false;
    } else if (p == 1) {
      bold_ = true;
      attr_.Fore |= 8;
    } else if (p == 22) {
      bold_ = false;
      attr_.Fore &= 7;
    } else if (p == 5) {
      attr_.Blink = true;
    } else if (p == 25) {
      attr_.Blink = false;
    } else if (p >= 30 && p <= 37) {
      // bold_ is remembered apart from the colour, since a new foreground replaces the bright bit:
      // 1;33 gives 6 | 8 = 14.
      attr_.Fore = kAnsiToPc[p - 30] | (bold_ ? 8 : 0);
    } else if (p >= 90 && p <= 97) {
      // Bright by its own code, without touching bold_, so a later 31 is dark again unless bold is
      // on.
      attr_.Fore = kAnsiToPc[p - 90] | 8;
    } else if (p >= 40 && p <= 47) {
      attr_.Back = kAnsiToPc[p - 40];
    } else if (p == 39) {
      attr_.Fore = 7 | (bold_ ? 8 : 0);
    } else if (p == 49) {
      attr_.Back = 0;
    }
  }
  known_ = true;
}

void AnsiTracker::Csi(char final) {
  if (private_) return;
  switch (final) {
    case 'H':
    case 'f':
      row_ = std::clamp(Param(0, 1), 1, rows_);
      col_ = std::clamp(Param(1, 1), 1, cols_);
      break;
    case 'A':
      row_ = std::max(1, row_ - Param(0, 1));
      break;
    case 'B':
      row_ = std::min(rows_, row_ + Param(0, 1));
      break;
    case 'C':
      col_ = std::min(cols_, col_ + Param(0, 1));
      break;
    case 'D':
      col_ = std::max(1, col_ - Param(0, 1));
      break;
    case 'J': {
      const int mode = nparams_ > 0 ? params_[0] : 0;
      // Column() turns a pending wrap into the last column, so the erase stays on the row and
      // includes that cell.
      const int col = Column();
      if (mode == 0) {
        Erase(row_, col, cols_);
        for (int r = row_ + 1; r <= rows_; ++r) Erase(r, 1, cols_);
      } else if (mode == 1) {
        for (int r = 1; r < row_; ++r) Erase(r, 1, cols_);
        Erase(row_, 1, col);
      } else if (mode == 2) {
        for (int r = 1; r <= rows_; ++r) Erase(r, 1, cols_);
        row_ = col_ = 1;  // ANSI-BBS clears and homes
      }
      break;
    }
    case 'K': {
      const int mode = nparams_ > 0 ? params_[0] : 0;
      const int col = Column();
      if (mode == 0) Erase(row_, col, cols_);
      if (mode == 1) Erase(row_, 1, col);
      if (mode == 2) Erase(row_, 1, cols_);
      break;
    }
    case 's':
      savedCol_ = col_, savedRow_ = row_;
      break;
    case 'u':
      col_ = savedCol_, row_ = savedRow_;
      break;
    case 'm':
      Sgr();
      break;
    default:
      break;
  }
}

namespace {

// The bytes that do something other than show themselves.
constexpr bool IsControl(unsigned char b) {
  // This set must match the branches at the end of Feed: a byte missing here would be swallowed
  // into a run and stored as a character.
  return b == 0x1B || b == '\r' || b == '\n' || b == '\b' || b == '\t' || b == 7 || b == 0;
}

}  // namespace

void AnsiTracker::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char ch = bytes[i];
    const auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::Esc:
        if (b == '[') {
          state_ = State::Csi;
          nparams_ = 0;
          private_ = false;
          std::fill(std::begin(params_), std::end(params_), 0);
        } else {
          if (b == '7') savedCol_ = col_, savedRow_ = row_;
          if (b == '8') col_ = savedCol_, row_ = savedRow_;
          state_ = State::Text;
        }
        continue;
      case State::Csi:
        if (b >= '0' && b <= '9') {
          if (nparams_ == 0) nparams_ = 1;
          int& p = params_[nparams_ - 1];
          // The cap keeps long digit strings from overflowing: 9999 * 10 + 9 still fits an int.
          p = std::min(p * 10 + (b - '0'), 9999);
        } else if (b == ';') {
          // A leading semicolon counts as an empty first parameter: ESC [ ; 5 H goes to row 1,
          // column 5.
          if (nparams_ == 0) nparams_ = 1;
          if (nparams_ < 16) params_[nparams_++] = 0;
        } else if (b == '?' || b == '=' || b == '>') {
          private_ = true;
        } else if (b >= 0x40 && b <= 0x7E) {
          Csi(static_cast<char>(b));
          state_ = State::Text;
        }
        continue;
      case State::Text:
        break;
    }
    if (b == 0x1B) {
      state_ = State::Esc;
    } else if (b == '\r') {
      col_ = 1;
    } else if (b == '\n') {
      LineFeed();
    } else if (b == '\b') {
      col_ = std::max(1, col_ - 1);
    } else if (b == '\t') {
      // Tab stops are at 9, 17, 25 and so on: column 1 goes to 9, column 9 to 17. No cell is
      // written.
      col_ = std::min(cols_, ((col_ - 1) / 8 + 1) * 8 + 1);
    } else if (b == 7 || b == 0) {
      // bell and NUL don't move
    } else {
      // A run of text at once: most of a screen is text between the colour changes.
      std::size_t end = i + 1;
      while (end < bytes.size() && !IsControl(static_cast<unsigned char>(bytes[end]))) ++end;
      Put(bytes.substr(i, end - i));
      // The loop's ++i then lands on the control byte that ended the run.
      i = end - 1;
    }
  }
}

}  // namespace door
