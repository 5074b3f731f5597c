/*
 * Wraps a libvterm emulator and answers questions about what stands on its screen. Feed passes a
 * program's bytes in, which changes the cells and the cursor; whatever the emulator answers
 * collects in a string until TakeReplies empties it. The reading methods look at the live cells on
 * each call, turn 1-based positions into libvterm's 0-based ones, and give back UTF-8 text or PC
 * colours.
 */
#include "tests/harness/screen.h"

#include <vterm.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

namespace harness {

namespace {

// ANSI colour n is PC colour kAnsiToPc[n]: ANSI counts red before blue, the PC the other way.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Nearest of the 16 palette entries, for programs that send RGB or 256-colour numbers.
int NearestPaletteEntry(const VTermState* state, VTermColor colour) {
  // Converts in place, which is harmless because the colour was passed by value.
  vterm_state_convert_color_to_rgb(state, &colour);
  int best = 7;
  long bestDistance = LONG_MAX;
  for (int i = 0; i < 16; ++i) {
    VTermColor entry;
    vterm_state_get_palette_color(state, i, &entry);
    vterm_state_convert_color_to_rgb(state, &entry);
    const long dr = long{entry.rgb.red} - colour.rgb.red;
    const long dg = long{entry.rgb.green} - colour.rgb.green;
    const long db = long{entry.rgb.blue} - colour.rgb.blue;
    const long distance = dr * dr + dg * dg + db * db;
    // Strictly smaller, so the lower palette number wins a tie.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

int PcColour(const VTermState* state, const VTermColor& colour, bool foreground) {
  if (foreground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return 7;
  if (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  int ansi = VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : 16;
  if (ansi > 15) ansi = NearestPaletteEntry(state, colour);
  return ansi < 8 ? kAnsiToPc[ansi] : 8 + kAnsiToPc[ansi - 8];
}

void Reply(const char* bytes, size_t len, void* user) {
  static_cast<std::string*>(user)->append(bytes, len);
}

}  // namespace

// The code point's range picks a length of one to four bytes; U+2588, for example, becomes E2 96
// 88.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int CodePoints(std::string_view utf8) {
  int count = 0;
  for (const char c : utf8) {
    // Continuation bytes have the form 10xxxxxx and are skipped, so E2 96 88 counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

Screen::Screen(int rows, int cols, bool utf8) : rows_(rows), cols_(cols) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("harness: a screen needs rows and columns");
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  // The emulator keeps the address of replies_, so a Screen must stay where it was built; copying
  // is deleted for that reason too.
  vterm_output_set_callback(vt_, &Reply, &replies_);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  vterm_screen_reset(screen_, 1);
}

Screen::~Screen() { vterm_free(vt_); }

void Screen::Feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

std::string Screen::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

void Screen::CheckPos(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) {
    throw std::out_of_range("harness: no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(col));
  }
}

std::string Screen::RowCells(int row, int col, int len) const {
  CheckPos(row, col);
  std::string out;
  // Column 78 with length 10 on an 80-column screen reads columns 78 to 80, so the result can hold
  // fewer cells than asked for.
  const int last = std::min(cols_, col + len - 1);
  for (int c = col; c <= last; ++c) {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    // The right half of a wide character holds no text of its own.
    if (cell.chars[0] == static_cast<uint32_t>(-1)) continue;
    // A cell that holds no character still takes its column, so text after it keeps its place.
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(out, cell.chars[i]);
    }
  }
  return out;
}

std::string Screen::Row(int row) const {
  std::string text = RowCells(row, 1, cols_);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, which erases the whole row.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string Screen::Text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    if (r > 1) out += '\n';
    out += Row(r);
  }
  return out;
}

std::string Screen::TextAt(int row, int col, int len) const {
  if (len < 0) throw std::invalid_argument("harness: negative length");
  if (len == 0) return {};
  return RowCells(row, col, len);
}

Cell Screen::At(int row, int col) const {
  CheckPos(row, col);
  VTermScreenCell vc;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &vc);
  Cell cell;
  cell.Ch = vc.chars[0] == 0 || vc.chars[0] == static_cast<uint32_t>(-1) ? ' ' : vc.chars[0];
  cell.Bold = vc.attrs.bold != 0;
  cell.Blink = vc.attrs.blink != 0;
  cell.Fg = PcColour(state_, vc.fg, true);
  cell.Bg = PcColour(state_, vc.bg, false);
  // Bold brightens the eight ANSI colours, the way a PC console shows them.
  if (cell.Bold && cell.Fg < 8) cell.Fg += 8;
  // Swapped after the brightening, so bold reverse text has its bright colour as the background.
  if (vc.attrs.reverse) std::swap(cell.Fg, cell.Bg);
  return cell;
}

int Screen::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int Screen::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

bool Screen::Contains(std::string_view text) const {
  if (text.find('\n') != std::string_view::npos) return Text().find(text) != std::string::npos;
  for (int r = 1; r <= rows_; ++r) {
    // Searches untrimmed cells, so text that ends in blanks can match. The search across rows uses
    // trimmed ones, where a blank before the line break is never found.
    if (RowCells(r, 1, cols_).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Screen::Dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) {
    const std::string number = std::to_string(r);
    out += std::string(number.size() < 2 ? 1 : 0, ' ') + number + "|" + Row(r) + "\n";
  }
  out += "cursor at row " + std::to_string(CursorRow()) + ", column " +
         std::to_string(CursorCol()) + "\n";
  return out;
}

}  // namespace harness
