#include "game/session/usage.h"

#include <algorithm>
#include <cstdio>

namespace skarn {
namespace {

// Each switch begins a line two columns in; its manual page lists the same ones.
constexpr const char* kUsage =
    "usage: skarnoth /L [/N<node>] [/M<suffix>]\n"
    "       skarnoth /N<node> /P<path> [/M<suffix>]\n"
    "\n"
    "Skarnoth, a multi-node BBS door game. The BBS starts one skarnoth for each caller, in the\n"
    "game directory (where zyr.ctl is), and names the drop file; BBSTYPE in zyr.ctl says which.\n"
    "\n"
    "  /L          local logon at this terminal: no drop file, the caller types a name\n"
    "  /N<node>    the node number (it also picks DORINFO<node>.DEF)\n"
    "  /P<path>    the folder that holds the drop file, or the drop file itself\n"
    "  /M<suffix>  appended to the control file's name: /M2 reads zyr.ctl2\n"
    "  /C<port>, /B<speed>, /F, /H, /E, /R, /V, /W\n"
    "              accepted for older BBS set-ups, and ignored\n"
    "  --help      show this text\n"
    "\n"
    "A switch is / or - and one letter in either case, its value glued on. skarnoth(6) says\n"
    "more, and skarndata new makes a game directory.\n";

}  // namespace

bool ShowUsageIfAsked(const std::vector<std::string>& args) {
  if (std::find(args.begin(), args.end(), "--help") == args.end()) return false;
  std::fputs(kUsage, stdout);
  return true;
}

}  // namespace skarn
