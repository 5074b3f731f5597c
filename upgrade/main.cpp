// skarnconv: converts an older users.dat to the current record, once.
#include <iostream>
#include <string_view>
#include <vector>

#include "upgrade/convert.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return skarn::upgrade::RunUpgradeTool(args, std::cout, std::cerr);
}
