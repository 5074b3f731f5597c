// The sysop's tools as a sysop runs them: the install into a prefix and a game made and played
// from the installed data alone, and skarndata reset asking before it starts a game over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/harness/game.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class SysopTools : public ::testing::Test {
 protected:
  harness::TempDir dir;
};

TEST_F(SysopTools, TheInstalledDataAloneMakeAGameTheInstalledGamePlays) {
  const fs::path prefix = dir.path() / "prefix";
  const fs::path build = harness::Bin("skarnoth").parent_path().parent_path();
  const std::string install = std::string(SKARN_CMAKE_COMMAND) + " --install " + Quoted(build) +
                              " --prefix " + Quoted(prefix) + " >" +
                              Quoted(dir.path() / "install.log") + " 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << Slurp(dir.path() / "install.log");

  for (const char* file :
       {"games/skarnoth", "games/skarndata", "games/skarnedit", "games/skarnconv",
        "games/skarnoth-newgame", "share/skarnoth/catalogue/planets.toml",
        "share/skarnoth/screens/61-title.ans", "share/skarnoth/text/pi.dat",
        "share/doc/skarnoth/README.md", "share/doc/skarnoth/SYSOP.md",
        "share/doc/skarnoth/copyright", "share/doc/skarnoth/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  EXPECT_FALSE(fs::exists(prefix / "share/skarnoth/screens/make_screens.py"));

  // A mark in the installed story shows the game was made from the installed copy, not from
  // the source tree this build knows.
  {
    std::ofstream story(prefix / "share/skarnoth/text/story.dat", std::ios::app | std::ios::binary);
    story << "Installed copy\r\n";
  }
  const fs::path game = dir.path() / "game";
  const std::string make = "env -u SKARNOTH_DATA " + Quoted(prefix / "games/skarnoth-newgame") +
                           " " + Quoted(game) + " >" + Quoted(dir.path() / "new.log") + " 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << Slurp(dir.path() / "new.log");
  EXPECT_TRUE(Slurp(game / "story.dat").ends_with("Installed copy\r\n"));
  EXPECT_NE(Slurp(dir.path() / "new.log").find((prefix / "games/skarnoth").string() + " /N<node>"),
            std::string::npos)
      << Slurp(dir.path() / "new.log");

  // The BBS's side: a drop file in the node's folder, the installed game started in the game.
  const fs::path node = dir.path() / "node1";
  fs::create_directories(node);
  std::ofstream(node / "DOOR32.SYS", std::ios::binary) << Door32("Ann Lee", 1);
  Launch l;
  l.Argv = {(prefix / "games/skarnoth").string(), "/N1", "/P" + node.string()};
  l.Cwd = game;
  l.Cp437 = true;
  auto t = Terminal::Start(l);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: My Board"));
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  EXPECT_TRUE(fs::exists(game / "SCORES.ASC"));
}

TEST_F(SysopTools, ResetAsksAndGoesOnlyOnYes) {
  const fs::path game = dir.path() / "game";
  ASSERT_TRUE(harness::BuildGameDir(game));
  std::ofstream(game / "users.dat", std::ios::binary) << std::string(289, 'u');
  struct Case {
    const char* Answer;  // nullptr: the input ends without one
    int Status;
    bool Reset;
  };
  const Case cases[] = {{"no\n", 1, false}, {nullptr, 1, false}, {"YES\n", 0, true}};
  for (const Case& c : cases) {
    Launch l;
    l.Argv = {harness::Bin("skarndata").string(), "reset", game.string()};
    l.StdinIsPty = false;
    auto t = Terminal::Start(l);
    ASSERT_TRUE(t->WaitFor("Start this game over? Type YES to go on:"));
    EXPECT_TRUE(t->WaitFor("users.dat"));
    if (c.Answer)
      t->Send(c.Answer);
    else
      t->CloseInput();
    const auto status = t->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, c.Status) << (c.Answer ? c.Answer : "(no answer)");
    EXPECT_EQ(fs::exists(game / "users.dat"), !c.Reset) << (c.Answer ? c.Answer : "(none)");
  }
  bool copied = false;
  for (const auto& e : fs::directory_iterator(game))
    if (e.is_directory() && e.path().filename().string().starts_with("reset-"))
      copied = fs::file_size(e.path() / "users.dat") == 289;
  EXPECT_TRUE(copied);
}

}  // namespace
}  // namespace gametest
