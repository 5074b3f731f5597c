// The Debian package as a sysop meets it: installed into a root of its own (dpkg's own install,
// into a package database of that root, so neither root nor this machine is needed), upgraded
// over a played game, and the sysop's guide followed from its first command to a remote caller.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/harness/game.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

using harness::Slurp;

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs `command` with /bin/sh, its output into `log`; the exit status.
int Shell(const std::string& command, const fs::path& log) {
  const std::string line = "(" + command + ") >" + Quoted(log.string()) + " 2>&1";
  const int status = std::system(line.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

fs::path Deb(const std::string& version) {
  return fs::path(SKARN_PACKAGE_DIR) / ("skarnoth_" + version + "_" + SKARN_DEB_ARCH + ".deb");
}

// Every file below `dir`, by its path there, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = Slurp(e.path());
  return files;
}

class Package : public GameTest {
 protected:
  // No game directory of the harness's: the installed programs make their own.
  void SetUp() override {
    fs::create_directories(root / "var/lib/dpkg/info");
    fs::create_directories(root / "var/lib/dpkg/updates");
    std::ofstream(root / "var/lib/dpkg/status");
  }

  // dpkg's install into the root. The libraries the programs need are this machine's, which the
  // root's empty database does not list.
  ::testing::AssertionResult Install(const fs::path& deb) {
    const fs::path log = dir.path() / "dpkg.log";
    const int status =
        Shell("dpkg --root=" + Quoted(root.string()) +
                  " --force-not-root --force-depends --log=/dev/null -i " + Quoted(deb.string()),
              log);
    if (status != 0) return ::testing::AssertionFailure() << Slurp(log);
    return ::testing::AssertionSuccess();
  }

  std::string InstalledVersion() {
    const fs::path out = dir.path() / "query.out";
    Shell("dpkg-query --admindir=" + Quoted((root / "var/lib/dpkg").string()) +
              " -W -f='${Version}' skarnoth",
          out);
    return Slurp(out);
  }

  fs::path Installed(const std::string& program) const { return root / "usr/games" / program; }

  // A command under a terminal, in the game's environment: the same day for every run.
  static std::unique_ptr<Terminal> Run(std::vector<std::string> argv, const fs::path& cwd = {}) {
    Launch l;
    l.Argv = std::move(argv);
    l.Cwd = cwd;
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    return Terminal::Start(l);
  }

  static void ThroughTitle(Terminal& t, const std::string& board) {
    ASSERT_TRUE(t.WaitFor("[PAUSE]"));
    t.Send(" ");
    ASSERT_TRUE(t.WaitFor("Running On: " + board));
    t.Send("c");
  }

  static void NewCharacter(Terminal& t, const std::string& board, const std::string& alias) {
    ThroughTitle(t, board);
    Create(t, alias);
    ToMainMenu(t);
    Quit(t);
  }

  fs::path root = dir.path() / "root";
};

// An older package, a game made and played with it, the newer package over it: the game's files
// are as the older game left them, and the character plays on in the newer game.
TEST_F(Package, AnUpgradeKeepsEveryPlayedGame) {
  ASSERT_TRUE(Install(Deb(SKARN_OLD_PACKAGE_VERSION)));
  ASSERT_EQ(InstalledVersion(), SKARN_OLD_PACKAGE_VERSION);
  const fs::path game = dir.path() / "game";
  ASSERT_EQ(Shell("env -u SKARNOTH_DATA " + Quoted(Installed("skarnoth-newgame").string()) + " " +
                      Quoted(game.string()),
                  dir.path() / "new.log"),
            0)
      << Slurp(dir.path() / "new.log");
  dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1));
  const std::vector<std::string> door = {Installed("skarnoth").string(), "/N1",
                                         "/P" + (dir.path() / "node1").string()};
  {
    auto t = Run(door, game);
    NewCharacter(*t, "My Board", "Zork");
  }
  const auto played = Files(game);
  ASSERT_TRUE(played.count("users.dat"));

  ASSERT_TRUE(Install(Deb(SKARN_PACKAGE_VERSION)));
  EXPECT_EQ(InstalledVersion(), SKARN_PACKAGE_VERSION);
  EXPECT_EQ(Files(game), played);

  auto t = Run(door, game);
  ThroughTitle(*t, "My Board");
  ToMainMenu(*t);
  Quit(*t);
  EXPECT_EQ(t->RawOutput().find("Alias you wish to use"), std::string::npos);
  const auto players = skarn::testing::StoredPlayers(game);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].Alias.Str(), "Zork");
}

// The guide's path for a newcomer, as docs/SYSOP.md has it.
struct Guide {
  std::vector<std::string> Commands;       // in the guide's order, BBS lines included
  std::map<std::string, std::string> Ctl;  // the zyr.ctl lines it has the sysop set
};

Guide ReadGuide() {
  std::istringstream text(Slurp(harness::SourceDir() / "docs/SYSOP.md"));
  Guide guide;
  bool inside = false;
  enum { Prose, Commands, Settings } block = Prose;
  for (std::string line; std::getline(text, line);) {
    if (line.starts_with("## ")) inside = line == "## The first hour";
    if (!inside) continue;
    const auto start = line.find_first_not_of(' ');
    const std::string body = start == std::string::npos ? "" : line.substr(start);
    if (body.starts_with("```")) {
      block = block != Prose ? Prose : body == "```sh" ? Commands : Settings;
    } else if (block == Commands && !body.empty()) {
      guide.Commands.push_back(body);
    } else if (block == Settings && !body.empty()) {
      const auto blank = body.find(' ');
      guide.Ctl[body.substr(0, blank)] = body.substr(blank + 1);
    }
  }
  return guide;
}

std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}

// The control file with the guide's lines in place of the keywords' own.
void SetControlLines(const fs::path& ctl, const std::map<std::string, std::string>& lines) {
  std::istringstream in(Slurp(ctl));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    const std::string key = line.substr(0, line.find(' '));
    if (lines.count(key)) line = key + " " + lines.at(key) + (line.ends_with('\r') ? "\r" : "");
    out += line + "\n";
  }
  std::ofstream(ctl, std::ios::binary) << out;
}

// Each command of the guide, in its order, with the guide's folders moved into the test's own.
// `scripts/package` was run by the test fixture on this build (a release build of its own would
// take minutes); what it printed is checked here. `apt-get install` would install onto this
// machine: dpkg installs the same file into the test's root instead. Every other command runs as
// written, the two that start the game under a terminal, where the test is the caller.
TEST_F(Package, TheGuidesFirstHourWorksAsWritten) {
  const Guide guide = ReadGuide();
  ASSERT_FALSE(guide.Commands.empty());
  const fs::path game = dir.path() / "srv/skarnoth";
  const auto mapped = [&](const std::string& command) {
    std::string c = Replaced(command, "/srv/skarnoth", game.string());
    c = Replaced(c, "/tmp/node1", (dir.path() / "node1").string());
    return Replaced(c, "/usr/games/", (root / "usr/games").string() + "/");
  };
  const std::string deb = Deb(SKARN_PACKAGE_VERSION).filename().string();
  std::vector<std::string> done;
  int onTheBbs = 0;
  for (const std::string& command : guide.Commands) {
    SCOPED_TRACE(command);
    if (command.find("# on your BBS") != std::string::npos) {
      ++onTheBbs;
    } else if (command == "scripts/package") {
      // It names the package and the command that installs it, from where it was started.
      const std::string printed = Slurp(SKARN_PACKAGE_LOG);
      EXPECT_NE(printed.find("The package is " + Deb(SKARN_PACKAGE_VERSION).string()),
                std::string::npos)
          << printed;
      // The fixture started it at the top of the source tree.
      const std::string path = Deb(SKARN_PACKAGE_VERSION).string();
      const std::string top = harness::SourceDir().string() + "/";
      const std::string shown = path.starts_with(top) ? "./" + path.substr(top.size()) : path;
      EXPECT_NE(printed.find("apt-get install " + shown + "\n"), std::string::npos) << printed;
      done.push_back("package");
    } else if (command.starts_with("apt-get install ")) {
      EXPECT_EQ(command, "apt-get install ./build-package/" + deb);
      ASSERT_TRUE(Install(Deb(SKARN_PACKAGE_VERSION)));
      done.push_back("install");
    } else if (command.find("/usr/games/skarnoth /") != std::string::npos) {
      auto t = Run({"/bin/sh", "-c", mapped(command)});
      const bool local = command.ends_with(" /L");
      if (local) {
        ASSERT_TRUE(t->WaitFor("Please enter your name:"));
        t->Type("Sam Sysop\r");
      }
      NewCharacter(*t, guide.Ctl.at("BBSNAME"), local ? "Sam" : "Ann");
      done.push_back(local ? "local login" : "remote login");
    } else {
      const fs::path log = dir.path() / "command.log";
      ASSERT_EQ(Shell("unset SKARNOTH_DATA; " + mapped(command), log), 0) << Slurp(log);
      if (command.find("skarnoth-newgame") != std::string::npos) {
        // It told the BBS's door set-up, with the installed game's path.
        EXPECT_NE(Slurp(log).find(Installed("skarnoth").string() + " /N<node>"), std::string::npos)
            << Slurp(log);
        SetControlLines(game / "zyr.ctl", guide.Ctl);
        done.push_back("new game");
      }
    }
  }
  EXPECT_EQ(done, (std::vector<std::string>{"package", "install", "new game", "local login",
                                            "remote login"}));
  EXPECT_GE(onTheBbs, 1);
  std::vector<std::string> aliases;
  for (const auto& p : skarn::testing::StoredPlayers(game)) aliases.push_back(p.Alias.Str());
  EXPECT_EQ(aliases, (std::vector<std::string>{"Sam", "Ann"}));
}

}  // namespace
}  // namespace gametest
