// skarnconv's command line.
#include <ostream>

#include "upgrade/convert.h"

namespace skarn::upgrade {

namespace {

// Each option begins a line two columns in; its manual page lists the same ones.
constexpr std::string_view kUsage =
    "usage: skarnconv [--force-old] [GAMEDIR]\n"
    "\n"
    "Converts users.dat of the game directory GAMEDIR (default: the current directory) from the\n"
    "older 285-byte player record to the current 289-byte record, keeping the records' order.\n"
    "Run it once, while no node is playing. The older file is kept as users.dat.285.\n"
    "A file already in the current format is refused and left as it is.\n"
    "\n"
    "  --force-old  take a file whose size and records cannot tell its format as the older one\n"
    "  --help, -h   show this text\n";

}  // namespace

int RunUpgradeTool(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
                   const GameDirOptions& files) {
  ConvertOptions options;
  options.Files = files;
  std::optional<std::filesystem::path> gameDir;
  for (const std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    }
    if (arg == "--force-old") {
      options.ForceOld = true;
    } else if (arg.starts_with("-") || gameDir) {
      err << kUsage;
      return 2;
    } else {
      gameDir = std::filesystem::path(arg);
    }
  }
  const Conversion result = ConvertUsersFile(gameDir.value_or("."), options);
  (result.Converted ? out : err) << result.Message << "\n";
  return result.Converted ? 0 : 1;
}

}  // namespace skarn::upgrade
