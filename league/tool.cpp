#include "league/tool.h"

#include <exception>
#include <filesystem>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/league_config.h"
#include "league/league.h"

namespace skarn::league {
namespace {

constexpr std::string_view kUsage =
    "usage: skarnleague status|export|import|check [GAMEDIR]\n"
    "  status  the members, their last packets, the league's standings, news and refusals\n"
    "  export  a packet for every member into the mailer's outbound\n"
    "  import  the packets in the mailer's inbound: checked, taken, passed on by a hub\n"
    "  check   reads league.toml and says what is wrong with it\n"
    "GAMEDIR is the game directory (the current directory when not given); its league.toml\n"
    "sets up the league.\n";

int Report(const RunReport& report, std::ostream& out, std::ostream& err) {
  for (const std::string& line : report.Lines) out << line << "\n";
  for (const std::string& line : report.Errors) err << "skarnleague: " << line << "\n";
  return report.Errors.empty() ? 0 : 1;
}

}  // namespace

int RunLeagueTool(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args.size() > 2 || args[0] == "--help" || args[0] == "-h") {
    (args.empty() || args.size() > 2 ? err : out) << kUsage;
    return args.empty() || args.size() > 2 ? 2 : 0;
  }
  const std::string_view command = args[0];
  if (command != "status" && command != "export" && command != "import" && command != "check") {
    err << "skarnleague: no command " << command << "\n" << kUsage;
    return 2;
  }
  const std::filesystem::path root = args.size() == 2 ? std::filesystem::path(args[1]) : ".";
  try {
    GameDir dir(root);
    const ConfigResult config = LoadLeagueConfig(dir);
    for (const std::string& e : config.Errors) err << "skarnleague: " << e << "\n";
    if (!config.Errors.empty()) return 1;
    if (!config.Config) {
      out << "No " << LeagueFileName << " in " << root.string()
          << ": this board is in no league (league.toml.sample shows how to join one).\n";
      return 0;
    }
    const ClockChoice clock = ClockFromEnvironment();
    if (!clock.Error.empty()) err << "skarnleague: " << clock.Error << "\n";
    const DateTime now = clock.Chosen->Now();
    if (command == "check") {
      out << LeagueFileName << " reads well: " << config.Config->Members.size() << " members\n";
      return 0;
    }
    if (command == "status") {
      out << StatusText(dir, *config.Config, now.Today());
      return 0;
    }
    if (command == "export") return Report(Export(dir, *config.Config, now), out, err);
    return Report(Import(dir, *config.Config, now), out, err);
  } catch (const std::exception& e) {
    err << "skarnleague: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace skarn::league
