// skarnleague: the sysop's command for the league, run by the BBS's nightly event.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace skarn::league {

// skarnleague status|export|import|check [GAMEDIR]; the exit code.
int RunLeagueTool(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace skarn::league
