#include "door/ansi.h"

#include <algorithm>
#include <array>
#include <utility>

namespace door {
namespace {

// ANSI colour order against PC colour order (red and blue swap places).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Kept bytes beyond this are played over the cells at once: a chat or a long scroll with no
// clear of the screen keeps no more than this.
constexpr std::size_t kMostKept = 64 * 1024;

// Runs of bytes this long are remembered with what they did (a screen file's picture).
constexpr std::size_t kWorthRemembering = 512;

// The bytes that do something other than show themselves.
constexpr std::array<bool, 256> kControl = [] {
  std::array<bool, 256> c{};
  for (const char b : {'\x1b', '\r', '\n', '\b', '\t', '\a', '\0'})
    c[static_cast<unsigned char>(b)] = true;
  return c;
}();

}  // namespace

AnsiTracker::AnsiTracker(int cols, int rows, Cells cells)
    : cols_(std::max(cols, 1)),
      rows_(std::max(rows, 1)),
      atOnce_(cells == Cells::AtOnce),
      cells_(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_)) {}

const Cell& AnsiTracker::At(int row, int col) const {
  if (blank_ || !pending_.empty()) Settle();
  row = std::clamp(row, 1, rows_);
  col = std::clamp(col, 1, cols_);
  return cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
}

void AnsiTracker::SetColour(const Attr& a) {
  if (!(now_.Colour == a)) {
    // Not a byte of the stream: what came before it is played with the colour it had.
    Settle();
    now_.Colour = a;
    from_ = now_;
  }
  now_.Known = true;
}

void AnsiTracker::Settle() const {
  if (blank_) std::fill(cells_.begin(), cells_.end(), Cell{' ', blankColour_});
  blank_ = false;
  State s = from_;
  Run(s, pending_, &cells_);
  pending_.clear();
  from_ = now_;
}

// Erased cells take the current colour, as the caller's terminal fills them with its background.
void AnsiTracker::Erase(const State& s, std::vector<Cell>& cells, int row, int fromCol,
                        int toCol) const {
  fromCol = std::max(fromCol, 1);
  toCol = std::min(toCol, cols_);
  if (fromCol > toCol) return;
  const auto line = cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * cols_);
  std::fill(line + fromCol - 1, line + toCol, Cell{' ', s.Colour});
}

void AnsiTracker::LineFeed(State& s, std::vector<Cell>* cells) const {
  if (s.Row < rows_) {
    ++s.Row;
    return;
  }
  if (!cells) return;
  // The bottom row: the screen scrolls up one line.
  std::move(cells->begin() + cols_, cells->end(), cells->begin());
  Erase(s, *cells, rows_, 1, cols_);
}

void AnsiTracker::Put(State& s, std::string_view text, std::vector<Cell>* cells) const {
  while (!text.empty()) {
    // Writing in the last column leaves the cursor there until the next character wraps.
    if (s.Col > cols_) {
      s.Col = 1;
      LineFeed(s, cells);
    }
    const std::size_t room = static_cast<std::size_t>(cols_ - s.Col + 1);
    const std::string_view part = text.substr(0, room);
    if (cells) {
      Cell* cell = &(*cells)[static_cast<std::size_t>((s.Row - 1) * cols_ + (s.Col - 1))];
      for (char ch : part) *cell++ = Cell{ch, s.Colour};
    }
    s.Col += static_cast<int>(part.size());
    text.remove_prefix(part.size());
  }
}

int AnsiTracker::Param(const State& s, int i, int dflt) {
  return i < s.NParams && s.Params[i] > 0 ? s.Params[i] : dflt;
}

void AnsiTracker::Sgr(State& s) {
  if (s.NParams == 0) s.NParams = 1, s.Params[0] = 0;
  Attr& a = s.Colour;
  for (int i = 0; i < s.NParams; ++i) {
    const int p = s.Params[i];
    if (p == 0) {
      a = Attr{};
      s.Bold = false;
    } else if (p == 1) {
      s.Bold = true;
      a.Fore |= 8;
    } else if (p == 22) {
      s.Bold = false;
      a.Fore &= 7;
    } else if (p == 5) {
      a.Blink = true;
    } else if (p == 25) {
      a.Blink = false;
    } else if (p >= 30 && p <= 37) {
      a.Fore = kAnsiToPc[p - 30] | (s.Bold ? 8 : 0);
    } else if (p >= 90 && p <= 97) {
      a.Fore = kAnsiToPc[p - 90] | 8;
    } else if (p >= 40 && p <= 47) {
      a.Back = kAnsiToPc[p - 40];
    } else if (p == 39) {
      a.Fore = 7 | (s.Bold ? 8 : 0);
    } else if (p == 49) {
      a.Back = 0;
    }
  }
  s.Known = true;
}

void AnsiTracker::Csi(State& s, char final, std::vector<Cell>* cells, bool* clearedAll) const {
  if (s.Private) return;
  const int column = s.Col > cols_ ? cols_ : s.Col;
  switch (final) {
    case 'H':
    case 'f':
      s.Row = std::clamp(Param(s, 0, 1), 1, rows_);
      s.Col = std::clamp(Param(s, 1, 1), 1, cols_);
      break;
    case 'A':
      s.Row = std::max(1, s.Row - Param(s, 0, 1));
      break;
    case 'B':
      s.Row = std::min(rows_, s.Row + Param(s, 0, 1));
      break;
    case 'C':
      s.Col = std::min(cols_, s.Col + Param(s, 0, 1));
      break;
    case 'D':
      s.Col = std::max(1, s.Col - Param(s, 0, 1));
      break;
    case 'J': {
      const int mode = s.NParams > 0 ? s.Params[0] : 0;
      if (mode == 2) {
        if (cells) {
          for (int r = 1; r <= rows_; ++r) Erase(s, *cells, r, 1, cols_);
        } else {
          *clearedAll = true;
        }
        s.Row = s.Col = 1;  // ANSI-BBS clears and homes
      } else if (cells && mode == 0) {
        Erase(s, *cells, s.Row, column, cols_);
        for (int r = s.Row + 1; r <= rows_; ++r) Erase(s, *cells, r, 1, cols_);
      } else if (cells && mode == 1) {
        for (int r = 1; r < s.Row; ++r) Erase(s, *cells, r, 1, cols_);
        Erase(s, *cells, s.Row, 1, column);
      }
      break;
    }
    case 'K': {
      if (!cells) break;
      const int mode = s.NParams > 0 ? s.Params[0] : 0;
      if (mode == 0) Erase(s, *cells, s.Row, column, cols_);
      if (mode == 1) Erase(s, *cells, s.Row, 1, column);
      if (mode == 2) Erase(s, *cells, s.Row, 1, cols_);
      break;
    }
    case 's':
      s.SavedCol = s.Col, s.SavedRow = s.Row;
      break;
    case 'u':
      s.Col = s.SavedCol, s.Row = s.SavedRow;
      break;
    case 'm':
      Sgr(s);
      break;
    default:
      break;
  }
}

void AnsiTracker::Feed(std::string_view bytes) {
  if (atOnce_) {
    Run(now_, bytes, &cells_);
    return;
  }
  if (bytes.size() < kWorthRemembering) {
    Follow(bytes);
  } else if (last_.From == now_ && last_.Bytes == bytes) {
    now_ = last_.To;
    if (last_.Cleared) {
      pending_.assign(bytes.substr(last_.KeptFrom));
      blank_ = true;
      blankColour_ = last_.BlankColour;
      from_ = last_.ClearedTo;
    } else {
      pending_.append(bytes);
    }
  } else {
    last_.From = now_;
    const std::size_t clearedAt = Follow(bytes);
    last_.Bytes.assign(bytes);
    last_.To = now_;
    last_.Cleared = clearedAt != std::string_view::npos;
    last_.KeptFrom = clearedAt;
    last_.ClearedTo = from_;
    last_.BlankColour = blankColour_;
  }
  if (pending_.size() > kMostKept) Settle();
}

// The state through `bytes`, and the bytes kept since the last clear of the screen; where in
// `bytes` that clear ends (npos: there was none).
std::size_t AnsiTracker::Follow(std::string_view bytes) {
  std::size_t clearedAt = std::string_view::npos;
  for (std::size_t at = 0; at < bytes.size();) {
    bool cleared = false;
    const std::size_t done = Run(now_, bytes.substr(at), nullptr, &cleared);
    at += done;
    if (cleared) {
      // What was on the screen is gone: nothing before this needs playing.
      pending_.clear();
      blank_ = true;
      blankColour_ = now_.Colour;
      from_ = now_;
      clearedAt = at;
    } else {
      pending_.append(bytes.substr(at - done, done));
    }
  }
  return clearedAt;
}

std::size_t AnsiTracker::Run(State& s, std::string_view bytes, std::vector<Cell>* cells,
                             bool* cleared) const {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    switch (s.In) {
      case Parse::Esc:
        if (b == '[') {
          s.In = Parse::Csi;
          s.NParams = 0;
          s.Private = false;
          std::fill(std::begin(s.Params), std::end(s.Params), 0);
        } else {
          if (b == '7') s.SavedCol = s.Col, s.SavedRow = s.Row;
          if (b == '8') s.Col = s.SavedCol, s.Row = s.SavedRow;
          s.In = Parse::Text;
        }
        continue;
      case Parse::Csi:
        if (b >= '0' && b <= '9') {
          if (s.NParams == 0) s.NParams = 1;
          int& p = s.Params[s.NParams - 1];
          p = std::min(p * 10 + (b - '0'), 9999);
        } else if (b == ';') {
          if (s.NParams == 0) s.NParams = 1;
          if (s.NParams < 16) s.Params[s.NParams++] = 0;
        } else if (b == '?' || b == '=' || b == '>') {
          s.Private = true;
        } else if (b >= 0x40 && b <= 0x7E) {
          s.In = Parse::Text;
          bool all = false;
          Csi(s, static_cast<char>(b), cells, &all);
          if (all) {
            *cleared = true;
            return i + 1;
          }
        }
        continue;
      case Parse::Text:
        break;
    }
    if (b == 0x1B) {
      s.In = Parse::Esc;
    } else if (b == '\r') {
      s.Col = 1;
    } else if (b == '\n') {
      LineFeed(s, cells);
    } else if (b == '\b') {
      s.Col = std::max(1, s.Col - 1);
    } else if (b == '\t') {
      s.Col = std::min(cols_, ((s.Col - 1) / 8 + 1) * 8 + 1);
    } else if (b == 7 || b == 0) {
      // bell and NUL don't move
    } else {
      // A run of text at once: most of a screen is text between the colour changes.
      std::size_t end = i + 1;
      while (end < bytes.size() && !kControl[static_cast<unsigned char>(bytes[end])]) ++end;
      Put(s, bytes.substr(i, end - i), cells);
      i = end - 1;
    }
  }
  return bytes.size();
}

}  // namespace door
