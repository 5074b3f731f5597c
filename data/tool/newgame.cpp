#include "data/tool/newgame.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <system_error>

#include "common/messages.h"
#include "common/newslog.h"
#include "common/random.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/sysoplog.h"
#include "data/tool/screens.h"
#include "door/text.h"

namespace fs = std::filesystem;

namespace datatool {
namespace {

using door::Lower;

bool HoldsSources(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "catalogue", ec);
}

// What a played game adds to its directory, by name (lower case) and by ending.
bool IsPlayedFile(const std::string& name) {
  static const std::set<std::string> kNames = {
      "users.dat", "page.dat",     "log.dat",  "yestlog.dat",  "messages.dat", "misc.dat",
      "heros.dat", "bathroom.dat", "temp.dat", "tempuser.dat", "temptriv.dat", "skarnoth.log",
  };
  const std::string lower = Lower(name);
  if (kNames.count(lower)) return true;
  // users.dat.285 of an upgrade and users.dat.damaged-* copies are players too; the sysop's
  // log's older days.
  if (lower.starts_with("users.dat.") || lower.starts_with("skarnoth.log.")) return true;
  for (std::string_view ending : {".msg", ".pag", ".war"})
    if (lower.ends_with(ending)) return true;
  return false;
}

// The bulletins of sysop.cfg that lie in the game directory itself (a bare name); the others
// are named in `outside`.
std::set<std::string> BulletinsHere(const skarn::GameDir& dir, std::vector<std::string>& outside) {
  std::set<std::string> here;
  const auto bytes = dir.ReadFile(SettingsFileName);
  SettingsRecord settings = skarn::DefaultSettings();
  if (bytes && bytes->size() >= sizeof(SettingsRecord))
    settings = FromBytes<SettingsRecord>(std::span<const char>(*bytes));
  for (const auto* path : {&settings.AnsiBulletinPath, &settings.AsciiBulletinPath}) {
    const std::string text = path->Str();
    if (text.empty()) continue;
    if (text.find('/') == std::string::npos)
      here.insert(text);
    else
      outside.push_back(text);
  }
  return here;
}

std::string Stamp(const skarn::DateTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour,
                t.Minute, t.Second);
  return buf;
}

// The copy is the sysop's, not a game file: written whole and synced before anything goes.
bool WriteCopy(const fs::path& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

fs::path ExecutableDir() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

}  // namespace

std::optional<fs::path> FindSources() {
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("SKARNOTH_DATA"); env && *env) candidates.emplace_back(env);
  if (const fs::path exe = ExecutableDir(); !exe.empty())
    candidates.push_back(exe.parent_path() / "share" / "skarnoth");
#ifdef SKARN_DATA_INSTALL_DIR
  candidates.emplace_back(SKARN_DATA_INSTALL_DIR);
#endif
#ifdef SKARN_DATA_SOURCE_DIR
  candidates.emplace_back(SKARN_DATA_SOURCE_DIR);
#endif
  for (const fs::path& c : candidates)
    if (HoldsSources(c)) return c;
  return std::nullopt;
}

std::string CommentedControlFile(const skarn::HiddenKeys& keys) {
  const char* const text[] = {
      "; zyr.ctl: how the BBS hands callers to Skarnoth. One keyword a line, its value after a",
      "; blank; lines starting with ; are comments. Each node may have its own copy: /M2 on the",
      "; command line reads zyr.ctl2.",
      ";",
      "; BBSTYPE: the drop file the BBS writes for the door. DOOR32 (DOOR32.SYS), DOORSYS",
      "; (DOOR.SYS), DORINFO1, QUICK or RBBS (DORINFOn.DEF), WWIV (CHAIN.TXT), PCB12, PCB14 or",
      "; PCB15 (PCBOARD.SYS), PHOENIX (INFO.BBS), SPITFIRE (SFDOORS.DAT), 2AM (JUMPER.DAT),",
      "; TRIBBS (TRIBBS.SYS), or LOCAL (no drop file: the caller types a name at the console).",
      "BBSTYPE DOOR32",
      "; BBSNAME: shown on the title screen and after the score bulletins are written.",
      "BBSNAME My Board",
      "; SYSOPFIRST, SYSOPLAST: the sysop's name.",
      "SYSOPFIRST Sysop",
      "SYSOPLAST Name",
      "; MAXTIME: the most minutes a caller may stay in the game, whatever the BBS allows.",
      "MAXTIME 60",
      "; INACTIVITY: minutes without a key before an idle caller goes back to the BBS; 0 = never.",
      "INACTIVITY 5",
      "; CHARSET: what the caller's terminal takes. AUTO asks the terminal at start-up (UTF-8 or",
      "; the PC character set CP437) and goes by the locale when it does not answer; CP437 or",
      "; UTF8 decide it for every caller.",
      "CHARSET AUTO",
      "; DOOR32TIME: the unit of DOOR32.SYS's time left (line 9). AUTO reads seconds from WWIV and",
      "; for figures above 1440, minutes otherwise; SECONDS or MINUTES say it outright.",
      "DOOR32TIME AUTO",
      "; DOOR32COMM: SOCKET takes DOOR32.SYS's line 2 as the caller's socket whatever line 1",
      "; says (WWIV hands its socket over but writes comm type 0); AUTO goes by line 1.",
      "DOOR32COMM AUTO",
      "; TELNET: whether the socket of a DOOR32.SYS carries telnet. ON: the game negotiates it;",
      "; OFF: the BBS speaks telnet itself and passes plain data (Synchronet does); AUTO: OFF for",
      "; Synchronet, ON for every other BBS (DOOR32.SYS line 4 names it).",
      "TELNET AUTO",
      "; WARPFLASH: ON draws a jump's warp stages as full-screen flashes of colour; OFF as a calm",
      "; line, for callers whom flashing light troubles. Timing and encounters are the same.",
      "WARPFLASH ON",
      "; STATUS: ON shows the status line (node, caller, time left, character set) on the",
      "; sysop's console; OFF hides it. STATFORE and STATBACK are its colours (0-15 on 0-7).",
      "STATUS ON",
      "STATFORE 15",
      "STATBACK 1",
      "; LOCKWAIT: milliseconds a node waits for a game file another node holds before it stops",
      "; with the file-sharing lock message (1 to 60000).",
      "LOCKWAIT 9000",
      "; HELPKEYS, FIGHTKEYS, RESTROOMKEYS: the letters of the game's hidden key sequences, drawn",
      "; at random for this board (3, 3 and 4 different letters, none a key of its menu). Keep",
      "; them to yourself.",
  };
  std::string out;
  for (const char* line : text) out += std::string(line) + "\n";
  out += skarn::HiddenKeysSettings(keys);
  const char* const tail[] = {
      "; Accepted from control files of DOS door kits and ignored on Linux, where callers come",
      "; on standard input/output or a socket and the console is a terminal: COMPORT, LOCKBAUD,",
      "; FOSSIL, XFOSSIL, DIGI, PORT1 to PORT4, COLOR, MONO, COLOR1 and PAUSECODE",
  };
  for (const char* line : tail) out += std::string(line) + "\n";
  return out;
}

bool WriteControlFileIfMissing(skarn::GameDir& dir) {
  std::random_device entropy;
  skarn::SeededRandom rng(entropy());
  const std::string text = CommentedControlFile(skarn::DrawHiddenKeys(rng));
  return dir.Update("zyr.ctl",
                    [&](const std::optional<skarn::Bytes>& current) -> std::optional<skarn::Bytes> {
                      if (current) return std::nullopt;
                      return text;
                    });
}

ToolResult NewGame(const fs::path& sources, const fs::path& gameDir, const fs::path& program) {
  ToolResult result;
  std::error_code ec;
  for (const char* sign : {"users.dat", "zyr.ctl", "sysop.cfg", "trivia.dat", "RESOURCE.ANS"}) {
    if (fs::exists(gameDir / sign, ec)) {
      result.Faults.push_back(gameDir.string() + " holds a game already (" + sign +
                              "): skarndata reset starts it over, skarndata build updates its "
                              "shipped files");
      return result;
    }
  }
  result = BuildGameDir(sources, gameDir);
  if (!result.Ok()) return result;
  try {
    skarn::GameDir dir(gameDir);
    skarn::SaveSettings(dir, skarn::DefaultSettings());
  } catch (const std::exception& e) {
    result.Faults.push_back(e.what());
    return result;
  }
  const fs::path where = fs::absolute(gameDir, ec);
  const std::string at = (ec ? gameDir : where.lexically_normal()).string();
  result.Notes = {
      "A new game is in " + at + ".",
      "",
      "Edit " + at + "/zyr.ctl first: BBSTYPE (the drop file your BBS writes), BBSNAME and",
      "the sysop's name. sysop.cfg holds the defaults (15 street fights, 3 player fights and",
      "5 jumps a day, bulletins SCORES.ANS and SCORES.ASC, players deleted after 60 days",
      "away); change them with skarnedit.",
      "",
      "In the BBS's door set-up:",
      "  start folder:  " + at + " (the game must start in its game directory)",
      "  command line:  " + program.string() + " /N<node> /P<folder of the node's drop file>",
      "  if the BBS has no start folder:  sh -c 'cd " + at + " && exec " + program.string() +
          " /N<node> /P<folder>'",
      "  I/O:           standard input/output (a native Linux door, no DOS emulation); a",
      "                 DOOR32.SYS that names a socket handle works too",
      "",
      "The BBS may show the score bulletins " + at + "/SCORES.ANS and SCORES.ASC, rewritten",
      "whenever a caller leaves. Errors go to " + at + "/skarnoth.log.",
  };
  return result;
}

ResetPlan PlanReset(const fs::path& gameDir) {
  ResetPlan plan;
  std::error_code ec;
  if (!fs::is_directory(gameDir, ec)) {
    plan.Refusal.push_back(gameDir.string() + " is not a directory");
    return plan;
  }
  try {
    const skarn::GameDir dir(gameDir);
    // Never a folder that only happens to hold a few .msg files.
    if (!dir.Exists(TriviaFileName) && !dir.Exists(SettingsFileName)) {
      plan.Refusal.push_back(gameDir.string() +
                             " is not a game directory (it has neither trivia.dat nor sysop.cfg)");
      return plan;
    }
    for (int slot = 1; slot <= PageSlotCount; ++slot) {
      if (const auto node = dir.PresenceNode(slot)) {
        plan.Refusal.push_back("a game is running on node " + std::to_string(*node) +
                               ": reset it when no node plays");
        break;
      }
    }
    std::vector<std::string> outside;
    const std::set<std::string> bulletins = BulletinsHere(dir, outside);
    std::vector<std::string> names = dir.ListFiles();
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (name.starts_with(".")) continue;  // the lock file, temporaries the game clears itself
      if (!fs::is_regular_file(gameDir / name, ec)) continue;
      if (IsPlayedFile(name) || bulletins.count(name))
        plan.Goes.push_back(name);
      else
        plan.Stays.push_back(name);
    }
    for (const std::string& path : outside)
      plan.Notes.push_back("the bulletin " + path +
                           " lies outside the game directory and stays; the next caller's "
                           "exit rewrites it");
  } catch (const std::exception& e) {
    plan.Refusal.push_back(e.what());
  }
  return plan;
}

ToolResult ResetGame(const fs::path& gameDir, const std::function<bool(const ResetPlan&)>& confirm,
                     const skarn::DateTime& now) {
  ToolResult result;
  const ResetPlan plan = PlanReset(gameDir);
  if (!plan.Refusal.empty()) {
    result.Faults = plan.Refusal;
    return result;
  }
  if (plan.Goes.empty()) {
    result.Notes.push_back(gameDir.string() + " holds no played game: nothing to reset");
    return result;
  }
  if (!confirm(plan)) {
    result.Faults.push_back("reset not confirmed: nothing changed");
    return result;
  }
  std::error_code ec;
  fs::path copy = gameDir / ("reset-" + Stamp(now));
  for (int n = 2; fs::exists(copy, ec); ++n)
    copy = gameDir / ("reset-" + Stamp(now) + "-" + std::to_string(n));
  if (!fs::create_directory(copy, ec)) {
    result.Faults.push_back("cannot create " + copy.string() + ": " + ec.message() +
                            "; nothing changed");
    return result;
  }
  try {
    skarn::GameDir dir(gameDir);
    for (const std::string& name : plan.Goes) {
      const auto bytes = dir.ReadFile(name);
      if (bytes && !WriteCopy(copy / name, *bytes)) {
        result.Faults.push_back("cannot copy " + name + " to " + copy.string() +
                                "; nothing deleted");
        return result;
      }
    }
    for (const std::string& name : plan.Goes) {
      if (!dir.DeleteFile(name) && dir.Exists(name))
        result.Faults.push_back("cannot delete " + name + " (its copy is in " + copy.string() +
                                ")");
    }
  } catch (const std::exception& e) {
    result.Faults.push_back(std::string(e.what()) + "; the copy is in " + copy.string());
    return result;
  }
  const std::string done = "the game in " + gameDir.string() +
                           " starts over: " + std::to_string(plan.Goes.size()) +
                           " files removed, copied to " + copy.string();
  skarn::GameDir dir(gameDir);
  skarn::AppendSysopLog(dir, now, 0, "reset: " + done);
  result.Notes = plan.Notes;
  result.Notes.push_back(done);
  return result;
}

}  // namespace datatool
