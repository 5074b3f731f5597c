#include "common/menu.h"

#include <string>

#include "common/console.h"

namespace skarn::menu_detail {

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

bool IsOneOf(int key, std::string_view keys) {
  return key > 0 && key < 256 && keys.find(static_cast<char>(key)) != std::string_view::npos;
}

void Echo(door::Door& line, char key, const MenuEcho& echo) {
  if (echo.Colour >= 0) SetColor(line, echo.Colour);
  line.Write(std::string(1, key));
  if (echo.EndsLine) line.WriteLine();
  BlankLines(line, echo.BlankLines);
}

}  // namespace skarn::menu_detail
