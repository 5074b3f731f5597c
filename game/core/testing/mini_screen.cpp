/*
 * Replays a captured byte stream onto a grid of characters. The constructor does all the parsing,
 * moving a 1-based cursor as it goes; At and Row then only read the finished grid. Escape
 * sequences that Csi has no branch for, colours among them, are swallowed without a trace.
 */
#include "game/core/testing/mini_screen.h"

#include <algorithm>
#include <cstdlib>

namespace skarn::testing {

MiniScreen::MiniScreen(std::string_view bytes) {
  Clear();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < bytes.size() && !(bytes[j] >= '@' && bytes[j] <= '~')) ++j;
      // A sequence cut off by the end of the input is dropped, not printed as text.
      if (j >= bytes.size()) break;
      Csi(std::string(bytes.substr(i + 2, j - i - 2)), bytes[j]);
      i = j;
    } else if (c == '\r') {
      col_ = 1;
    } else if (c == '\n') {
      LineFeed();
    } else if (c == '\b') {
      if (col_ > 1) --col_;
    } else {
      // Wrapping waits for the next printable character: after the 80th, col_ rests at 81, so a CR
      // LF there moves down one row, not two.
      if (col_ > 80) {
        col_ = 1;
        LineFeed();
      }
      rows_[row_ - 1][col_ - 1] = c;
      ++col_;
    }
  }
}

std::string MiniScreen::At(int column, int row, std::size_t len) const {
  return rows_[row - 1].substr(column - 1, len);
}

std::string MiniScreen::Row(int row) const {
  std::string r = rows_[row - 1];
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole string is erased.
  r.erase(r.find_last_not_of(' ') + 1);
  return r;
}

void MiniScreen::Clear() { rows_.assign(25, std::string(80, ' ')); }

void MiniScreen::LineFeed() {
  if (row_ < 25) {
    ++row_;
  } else {
    rows_.erase(rows_.begin());
    rows_.push_back(std::string(80, ' '));
  }
}

void MiniScreen::Csi(const std::string& params, char final) {
  const int n = params.empty() ? 1 : std::atoi(params.c_str());
  if (final == 'J' && params == "2") {
    Clear();
  } else if (final == 'H') {
    const auto semi = params.find(';');
    row_ = params.empty() ? 1 : std::atoi(params.substr(0, semi).c_str());
    col_ = semi == std::string::npos ? 1 : std::atoi(params.substr(semi + 1).c_str());
  } else if (final == 'D') {
    col_ = std::max(1, col_ - n);
  } else if (final == 'K') {
    for (int c = col_; c <= 80; ++c) rows_[row_ - 1][c - 1] = ' ';
  }
}

}  // namespace skarn::testing
