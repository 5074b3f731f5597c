// 80 x 25 cells fed with the door's output: text, CR, LF, backspace, cursor moves and screen
// clears; colours are dropped. Enough to read a value at its row and column.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace skarn::testing {

class MiniScreen {
 public:
  explicit MiniScreen(std::string_view bytes);
  // `len` characters from (column, row), 1-based.
  std::string At(int column, int row, std::size_t len) const;
  // The row with its trailing blanks cut.
  std::string Row(int row) const;

 private:
  void Clear();
  void LineFeed();
  void Csi(const std::string& params, char final);

  std::vector<std::string> rows_;
  int row_ = 1;
  int col_ = 1;
};

}  // namespace skarn::testing
