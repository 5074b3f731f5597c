// skarnleague: the InterBBS league's export, import and status.
#include <iostream>
#include <string_view>
#include <vector>

#include "league/tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return skarn::league::RunLeagueTool(args, std::cout, std::cerr);
}
