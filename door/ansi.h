// Follows what our own output does to the caller's screen (cursor, colour and what each cell
// shows), including the escape sequences inside screen files, so the game can read the cursor
// back, colour changes are only sent when the colour really changes, and a screen can be drawn
// again after something (a chat, a notice) was put over it.
//
// The cursor and the colour are followed at every byte; the cells only when they are asked for.
// Until then the bytes since the last clear of the screen are kept and played over a blank screen
// on the first look: almost every screen starts with a clear and is never looked at, so a screen
// costs a scan for escape sequences rather than a copy into 2,000 cells.
#pragma once

#include <string>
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
  // AtOnce fills the cells in as every byte comes: what the kept bytes must come to (tests).
  enum class Cells { WhenLooked, AtOnce };
  explicit AnsiTracker(int cols = 80, int rows = 25, Cells cells = Cells::WhenLooked);
  void Feed(std::string_view bytes);
  int Column() const { return now_.Col > cols_ ? cols_ : now_.Col; }  // 1-based
  int Row() const { return now_.Row; }                                // 1-based
  int Columns() const { return cols_; }
  int Rows() const { return rows_; }
  const Cell& At(int row, int col) const;  // 1-based
  const Attr& Current() const { return now_.Colour; }
  // The colour is unknown (start, or a sequence we don't follow): the next change must be sent.
  bool ColourKnown() const { return now_.Known; }
  void SetColour(const Attr& a);

 private:
  enum class Parse { Text, Esc, Csi };
  // Everything but the cells: what the bytes still to be played over the cells start from.
  struct State {
    int Col = 1, Row = 1;
    int SavedCol = 1, SavedRow = 1;
    Attr Colour;
    bool Known = false;
    bool Bold = false;
    Parse In = Parse::Text;
    int Params[16] = {};
    int NParams = 0;
    bool Private = false;
    bool operator==(const State&) const = default;
  };
  // What a run of bytes did the last time, from the same state: a screen file's picture comes
  // again and again, so the same bytes from the same state are not scanned again.
  struct Remembered {
    std::string Bytes;
    State From, To;
    bool Cleared = false;  // the screen was cleared in it; then, as after the last clear:
    std::size_t KeptFrom = 0;
    State ClearedTo;
    Attr BlankColour;
  };

  // Follows `bytes` from state `s`, the cells too where given. Without them only the state moves,
  // and a clear of the whole screen stops the run: `cleared` is set and the bytes taken returned.
  std::size_t Run(State& s, std::string_view bytes, std::vector<Cell>* cells,
                  bool* cleared = nullptr) const;
  void Csi(State& s, char final, std::vector<Cell>* cells, bool* clearedAll) const;
  static void Sgr(State& s);
  static int Param(const State& s, int i, int dflt);
  void Put(State& s, std::string_view text, std::vector<Cell>* cells) const;
  void LineFeed(State& s, std::vector<Cell>* cells) const;
  void Erase(const State& s, std::vector<Cell>& cells, int row, int fromCol, int toCol) const;
  // Plays the kept bytes over the cells, so that they show what the screen shows now.
  void Settle() const;
  std::size_t Follow(std::string_view bytes);

  int cols_, rows_;
  bool atOnce_;
  State now_;
  // The cells as they were when `pending_` began, from state `from_`; `blank_`: all of them
  // erased in colour `blankColour_` instead (not filled in until they are needed).
  mutable std::vector<Cell> cells_;
  mutable std::string pending_;
  mutable State from_;
  mutable bool blank_ = false;
  mutable Attr blankColour_;
  Remembered last_;
};

}  // namespace door
