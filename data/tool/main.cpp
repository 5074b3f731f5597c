// skarndata: makes a new game, starts one over, builds a game directory from the readable
// sources, dumps one back, checks either.
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "data/tool/datatool.h"
#include "data/tool/newgame.h"

namespace {

// Each command begins a line two columns in; its manual page lists the same ones.
constexpr const char* kUsage =
    "usage: skarndata COMMAND ARGUMENTS\n"
    "\n"
    "Makes Skarnoth game directories, starts them over, and turns the readable game data\n"
    "(catalogues, screens, texts) into a game's files and back.\n"
    "\n"
    "  new GAMEDIR              a new game from the installed data, with a zyr.ctl that explains\n"
    "                           every keyword and sysop.cfg; prints the BBS's door set-up\n"
    "  reset [--yes] GAMEDIR    start a played game over, after asking (--yes: without asking);\n"
    "                           what goes is copied first into GAMEDIR/reset-YYYYMMDD-HHMMSS/\n"
    "  build [SOURCES] GAMEDIR  write the shipped files from the readable data\n"
    "  dump GAMEDIR SOURCES     turn a game directory back into readable data\n"
    "  check DIR                check a game directory or readable data\n"
    "  --help                   show this text\n"
    "\n"
    "SOURCES defaults to the installed data; SKARNOTH_DATA names another folder of it.\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

int Report(const datatool::ToolResult& result) {
  for (const auto& note : result.Notes) std::cout << note << "\n";
  for (const auto& fault : result.Faults) std::cerr << fault << "\n";
  return result.Ok() ? 0 : 1;
}

std::filesystem::path Sources() {
  const auto found = datatool::FindSources();
  return found ? *found : std::filesystem::path();
}

int NoSources() {
  std::cerr << "skarndata finds no game data: install the package, or name the sources "
               "(skarndata build SOURCES GAMEDIR), or set SKARNOTH_DATA to their folder\n";
  return 1;
}

// The game beside this program, for the command line the BBS is told to run.
std::filesystem::path GameProgram() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::exists(self.parent_path() / "skarnoth", ec))
    return self.parent_path() / "skarnoth";
  return "skarnoth";
}

bool Confirm(const datatool::ResetPlan& plan) {
  std::cout << "These files go (a copy of each is kept in a reset-... folder):\n";
  for (const auto& name : plan.Goes) std::cout << "  " << name << "\n";
  std::cout << "These stay: the settings, the catalogues, screens and texts:\n";
  for (const auto& name : plan.Stays) std::cout << "  " << name << "\n";
  for (const auto& note : plan.Notes) std::cout << note << "\n";
  std::cout << "Start this game over? Type YES to go on: " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) {
    std::cout << "\n";
    return false;
  }
  return answer == "YES" || answer == "yes";
}

int Reset(const std::string& gameDir, bool yes) {
  const skarn::ClockChoice clock = skarn::ClockFromEnvironment();
  return Report(datatool::ResetGame(
      gameDir, [&](const datatool::ResetPlan& plan) { return yes || Confirm(plan); },
      clock.Chosen->Now()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  if (command == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "new" && argc == 3) {
    const auto sources = Sources();
    if (sources.empty()) return NoSources();
    return Report(datatool::NewGame(sources, argv[2], GameProgram()));
  }
  if (command == "reset" && argc == 3) return Reset(argv[2], false);
  if (command == "reset" && argc == 4 && std::string_view(argv[2]) == "--yes")
    return Reset(argv[3], true);
  if (command == "build" && argc == 3) {
    const auto sources = Sources();
    if (sources.empty()) return NoSources();
    return Report(datatool::BuildGameDir(sources, argv[2]));
  }
  if (command == "build" && argc == 4) return Report(datatool::BuildGameDir(argv[2], argv[3]));
  if (command == "dump" && argc == 4) return Report(datatool::DumpGameDir(argv[2], argv[3]));
  if (command == "check" && argc == 3) return Report(datatool::CheckDir(argv[2]));
  return Usage();
}
