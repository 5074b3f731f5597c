// skarndata: builds a game directory from the readable sources, dumps one back, checks either.
#include <iostream>
#include <string_view>

#include "data/tool/datatool.h"

namespace {

int Usage() {
  std::cerr << "usage: skarndata build SOURCES GAMEDIR\n"
               "       skarndata dump GAMEDIR SOURCES\n"
               "       skarndata check DIR\n";
  return 2;
}

int Report(const datatool::ToolResult& result) {
  for (const auto& note : result.Notes) std::cout << note << "\n";
  for (const auto& fault : result.Faults) std::cerr << fault << "\n";
  return result.Ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  if (command == "build" && argc == 4) return Report(datatool::BuildGameDir(argv[2], argv[3]));
  if (command == "dump" && argc == 4) return Report(datatool::DumpGameDir(argv[2], argv[3]));
  if (command == "check" && argc == 3) return Report(datatool::CheckDir(argv[2]));
  return Usage();
}
