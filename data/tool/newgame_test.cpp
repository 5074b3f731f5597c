// skarndata new and reset on a temporary folder: what a new game holds, what a reset removes,
// keeps and copies, and when either is refused.
#include "data/tool/newgame.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/hidden_keys.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/testing/game_dir.h"
#include "door/control.h"
#include "door/testing/text.h"

namespace fs = std::filesystem;

namespace datatool {
namespace {

using door::testing::Joined;

const fs::path kSources = fs::path(SKARN_SOURCE_DIR) / "data";

// Every regular file of a folder below `root` (not of its own folders) with its bytes.
std::map<std::string, std::string> Files(const skarn::testing::TempDir& root, const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(root.path() / dir))
    if (e.is_regular_file())
      files[e.path().filename().string()] = root.Read((dir / e.path().filename()).string());
  return files;
}

class NewGameTest : public ::testing::Test {
 protected:
  fs::path Game() const { return dir_.path() / "game"; }
  // A file of the game directory, read and written through the test's folder.
  std::string Slurp(const std::string& name) const { return dir_.Read("game/" + name); }
  void Spill(const std::string& name, std::string_view bytes) const {
    dir_.Write("game/" + name, bytes);
  }
  std::map<std::string, std::string> GameFiles() const { return Files(dir_, "game"); }
  void MakeGame() const {
    const ToolResult made = NewGame(kSources, Game(), "/usr/games/skarnoth");
    ASSERT_TRUE(made.Ok()) << Joined(made.Faults);
  }

  skarn::testing::TempDir dir_;
};

TEST_F(NewGameTest, ANewGameIsCompleteAndSaysWhatToPutIntoTheBbs) {
  const ToolResult made = NewGame(kSources, Game(), "/usr/games/skarnoth");
  ASSERT_TRUE(made.Ok()) << Joined(made.Faults);
  const ToolResult check = CheckDir(Game());
  EXPECT_TRUE(check.Ok()) << Joined(check.Faults);

  const SettingsRecord defaults = skarn::DefaultSettings();
  EXPECT_EQ(Slurp("sysop.cfg"),
            std::string(reinterpret_cast<const char*>(&defaults), sizeof defaults));

  const std::string notes = Joined(made.Notes);
  EXPECT_NE(notes.find("/usr/games/skarnoth /N<node> /P<folder of the node's drop file>"),
            std::string::npos)
      << notes;
  EXPECT_NE(notes.find("start folder:  " + Game().string()), std::string::npos) << notes;
  EXPECT_NE(notes.find("skarnoth.log"), std::string::npos) << notes;
  EXPECT_NE(notes.find("SCORES.ANS"), std::string::npos) << notes;
}

TEST_F(NewGameTest, TheControlFileExplainsEveryKeywordAndReadsAsTheDefaults) {
  MakeGame();
  const std::string text = Slurp("zyr.ctl");
  // Linux line ends: a sysop's `sed 's/AUTO$/UTF8/'` must find the end of the line.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::string comments;  // the comment lines' words, each between blanks
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(";")) continue;
    for (char& c : line)
      if (c == ',' || c == ':' || c == '(' || c == ')' || c == '\r') c = ' ';
    comments += " " + line + " ";
  }
  for (const char* keyword :
       {"BBSTYPE",  "BBSNAME",    "SYSOPFIRST",   "SYSOPLAST", "MAXTIME",  "INACTIVITY",
        "CHARSET",  "DOOR32TIME", "STATUS",       "STATFORE",  "STATBACK", "LOCKWAIT",
        "HELPKEYS", "FIGHTKEYS",  "RESTROOMKEYS", "COMPORT",   "LOCKBAUD", "FOSSIL",
        "XFOSSIL",  "DIGI",       "PORT1",        "PORT4",     "COLOR",    "MONO",
        "COLOR1",   "PAUSECODE",  "DOOR32COMM",   "TELNET",    "WARPFLASH"})
    EXPECT_NE(comments.find(" " + std::string(keyword) + " "), std::string::npos) << keyword;
  for (const char* value :
       {"DOOR32", "DOORSYS", "DORINFO1", "QUICK",  "RBBS",   "WWIV",  "PCB12", "PCB14",
        "PCB15",  "PHOENIX", "SPITFIRE", "2AM",    "TRIBBS", "LOCAL", "AUTO",  "CP437",
        "UTF8",   "SECONDS", "MINUTES",  "SOCKET", "ON",     "OFF"})
    EXPECT_NE(comments.find(" " + std::string(value) + " "), std::string::npos) << value;

  const auto control = door::ParseControlFile(text);
  ASSERT_TRUE(control.Value) << control.Error;
  door::ControlFile expected;
  expected.Type = door::BbsType::Door32;
  expected.TypeGiven = true;
  expected.BbsName = "My Board";
  expected.SysopFirst = "Sysop";
  expected.SysopLast = "Name";
  expected.MaxTime = 60;
  expected.Extra = control.Value->Extra;  // the drawn letters and LOCKWAIT, checked below
  EXPECT_EQ(*control.Value, expected);
  EXPECT_EQ(control.Value->Extra.at("LOCKWAIT"), "9000");
  EXPECT_EQ(control.Value->Extra.at("WARPFLASH"), "ON");
  skarn::HiddenKeys keys;
  EXPECT_EQ(skarn::ApplyHiddenKeys(keys, control.Value->Extra), "");
  EXPECT_EQ(control.Value->Extra.size(), 5u) << "comments are no settings";
}

TEST_F(NewGameTest, AFolderThatHoldsAGameIsRefusedAndLeftAlone) {
  for (const char* sign : {"users.dat", "zyr.ctl", "sysop.cfg", "trivia.dat", "RESOURCE.ANS"}) {
    fs::remove_all(Game());
    Spill(sign, "mine");
    const ToolResult made = NewGame(kSources, Game(), "skarnoth");
    EXPECT_FALSE(made.Ok()) << sign;
    EXPECT_NE(Joined(made.Faults).find("holds a game already"), std::string::npos) << sign;
    EXPECT_EQ(GameFiles().size(), 1u) << sign;
    EXPECT_EQ(Slurp(sign), "mine") << sign;
  }
}

class ResetTest : public NewGameTest {
 protected:
  void SetUp() override {
    MakeGame();
    // The sysop's own settings and control file, and a played game's files.
    SettingsRecord mine = skarn::DefaultSettings();
    mine.StreetFightsPerDay = 40;
    Spill("sysop.cfg", std::string(reinterpret_cast<const char*>(&mine), sizeof mine));
    Spill("zyr.ctl", "BBSTYPE DOORSYS\r\nBBSNAME Mine\r\n");
    for (const auto& [name, bytes] : Played()) Spill(name, bytes);
    before_ = GameFiles();
  }

  static std::map<std::string, std::string> Played() {
    return {{"users.dat", std::string(289, 'u')},
            {"users.dat.285", std::string(285, 'o')},
            {"log.dat", "14 !news\r\n"},
            {"yestlog.dat", "12 !old\r\n"},
            {"messages.dat", "7\r\n1\r\n"},
            {"7.msg", "7\r\nA\r\nB\r\nC\r\nD\r\nE\r\nbody\r\n"},
            {"12.MSG", "12\r\n"},
            {"!3.pag", "page"},
            {"!3.war", "H"},
            {"page.dat", std::string(100, '\0')},
            {"misc.dat", "2027\r\n3\r\n2\r\n"},
            {"heros.dat", "10 !Hero\r\n"},
            {"bathroom.dat", "wall\r\n"},
            {"SCORES.ANS", "ansi"},
            {"SCORES.ASC", "ascii"},
            {"skarnoth.log", "2027-03-02 20:00:00 node 1: x\r\n"},
            {"skarnoth.log.3", "older\r\n"},
            {"temp.dat", "left"}};
  }

  ToolResult Reset(bool answer) {
    return ResetGame(
        Game(),
        [&](const ResetPlan& plan) {
          asked_ = plan;
          return answer;
        },
        skarn::MakeDateTime(2027, 3, 4, 9, 30, 5));
  }

  std::map<std::string, std::string> before_;
  std::optional<ResetPlan> asked_;
};

TEST_F(ResetTest, ResetRemovesThePlayedGameKeepsTheRestAndACopyOfWhatWent) {
  const ToolResult done = Reset(true);
  ASSERT_TRUE(done.Ok()) << Joined(done.Faults);
  ASSERT_TRUE(asked_);

  const fs::path copy = Game() / "reset-20270304-093005";
  const auto after = GameFiles();
  const auto copied = Files(dir_, copy.lexically_relative(dir_.path()));
  std::vector<std::string> gone;
  for (const auto& [name, bytes] : Played()) {
    gone.push_back(name);
    EXPECT_EQ(after.count(name), name == "skarnoth.log" ? 1u : 0u) << name;
    EXPECT_EQ(copied.count(name) ? copied.at(name) : "(no copy)", bytes) << name;
  }
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(asked_->Goes, gone);
  // What stays is byte for byte what was there: settings, control file, catalogues, screens.
  for (const auto& [name, bytes] : before_) {
    if (Played().count(name)) continue;
    ASSERT_EQ(after.count(name), 1u) << name;
    EXPECT_EQ(after.at(name), bytes) << name;
  }
  EXPECT_EQ(std::count(asked_->Stays.begin(), asked_->Stays.end(), "trivia.dat"), 1);
  EXPECT_EQ(std::count(asked_->Stays.begin(), asked_->Stays.end(), "sysop.cfg"), 1);
  // The new log's first line says what happened.
  EXPECT_NE(after.at("skarnoth.log").find("node 0: reset: the game in "), std::string::npos);
  EXPECT_NE(after.at("skarnoth.log").find("18 files removed"), std::string::npos)
      << after.at("skarnoth.log");
}

TEST_F(ResetTest, AResetNotConfirmedChangesNothing) {
  const ToolResult done = Reset(false);
  EXPECT_FALSE(done.Ok());
  EXPECT_NE(Joined(done.Faults).find("nothing changed"), std::string::npos);
  EXPECT_EQ(GameFiles(), before_);
  EXPECT_FALSE(fs::exists(Game() / "reset-20270304-093005"));
}

TEST_F(ResetTest, AResetIsRefusedWhileANodePlays) {
  skarn::GameDir dir(Game());
  auto hold = dir.ClaimPresence(5, 2);
  ASSERT_TRUE(hold);
  before_ = GameFiles();  // with the playing node's hold file
  const ToolResult done = Reset(true);
  EXPECT_FALSE(done.Ok());
  EXPECT_NE(Joined(done.Faults).find("a game is running on node 2"), std::string::npos)
      << Joined(done.Faults);
  EXPECT_FALSE(asked_) << "refused before asking";
  EXPECT_EQ(GameFiles(), before_);
}

TEST_F(ResetTest, AFolderThatIsNoGameIsRefused) {
  const fs::path other = dir_.path() / "home";
  dir_.Write("home/1.msg", "my own notes");
  const ToolResult done = ResetGame(
      other, [](const ResetPlan&) { return true; }, skarn::MakeDateTime(2027, 3, 4));
  EXPECT_FALSE(done.Ok());
  EXPECT_NE(Joined(done.Faults).find("is not a game directory"), std::string::npos);
  EXPECT_EQ(dir_.Read("home/1.msg"), "my own notes");
}

TEST_F(ResetTest, ABulletinOutsideTheGameDirectoryStaysAndIsNamed) {
  SettingsRecord mine = skarn::DefaultSettings();
  mine.AnsiBulletinPath.Set((dir_.path() / "bbs" / "SCORES.ANS").string());
  Spill("sysop.cfg", std::string(reinterpret_cast<const char*>(&mine), sizeof mine));
  dir_.Write("bbs/SCORES.ANS", "ansi");
  const ToolResult done = Reset(true);
  ASSERT_TRUE(done.Ok()) << Joined(done.Faults);
  EXPECT_EQ(dir_.Read("bbs/SCORES.ANS"), "ansi");
  EXPECT_NE(Joined(done.Notes).find("lies outside the game directory and stays"),
            std::string::npos);
  // The one in the game directory is no bulletin any more: sysop.cfg names another.
  EXPECT_TRUE(fs::exists(Game() / "SCORES.ANS"));
  EXPECT_FALSE(fs::exists(Game() / "SCORES.ASC"));
}

}  // namespace
}  // namespace datatool
