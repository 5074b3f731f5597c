// The door kit as a caller and a sysop meet it: drop files of every kind, control-file errors,
// keys one at a time, line editing, hang-ups, time limits and a telnet socket.
#include <signal.h>

#include <fstream>

#include "tests/harness/game.h"

namespace gametest {
namespace {

struct DropCase {
  const char* Fixture;   // in door/testdata/real
  const char* FileName;  // the name the BBS gives it
  const char* BbsType;
  std::vector<std::string> Args;
  const char* First;
  const char* Last;
  int InheritSocketAt = -1;
};

void PrintTo(const DropCase& c, std::ostream* os) { *os << c.Fixture; }

class DropFileGame : public GameTest, public ::testing::WithParamInterface<DropCase> {};

// Every drop file real BBS software wrote leads its caller into the game under the caller's name.
TEST_P(DropFileGame, CallerIsCreatedUnderTheNamesOfTheDropFile) {
  const DropCase& c = GetParam();
  std::ifstream in(harness::SourceDir() / "door/testdata/real" / c.Fixture, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::create_directories(dir.path() / "drop");
  dir.Write(std::string("drop/") + c.FileName, bytes.str());
  dir.Write("zyr.ctl", std::string("BBSNAME Test BBS\r\nBBSTYPE ") + c.BbsType + "\r\n");
  std::vector<std::string> args = c.Args;
  args.push_back("/P" + (dir.path() / "drop").string());
  Launch l;
  l.Argv = {harness::Bin("skarnoth").string()};
  l.Argv.insert(l.Argv.end(), args.begin(), args.end());
  l.Cwd = dir.path();
  l.Cp437 = true;
  if (c.InheritSocketAt >= 0) l.InheritSocketAt = c.InheritSocketAt;
  auto t = Terminal::Start(l);
  PassTitle(*t);
  Create(*t, "Tester");
  ToMainMenu(*t);
  Quit(*t);
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].FirstName.Str(), c.First);
  EXPECT_EQ(players[0].LastName.Str(), c.Last);
}

INSTANTIATE_TEST_SUITE_P(
    RealWriters, DropFileGame,
    ::testing::Values(
        DropCase{"cycon_52line_DOOR.SYS", "DOOR.SYS", "DOORSYS", {}, "CORPORAL", "CLEGG"},
        DropCase{"mystic_demoscene_DOOR.SYS", "door.sys", "DOORSYS", {}, "Dexter", "Cellfish"},
        DropCase{"roo_31line_DOOR.SYS", "DOOR.SYS", "DOORSYS", {}, "Frank", "Boyd"},
        DropCase{"planetzod_jezebel_DORINFO1.DEF",
                 "DORINFO1.DEF",
                 "DORINFO1",
                 {"/N1"},
                 "Jason",
                 "Kessler"},
        DropCase{"wwiv_dominion_CHAIN.TXT", "CHAIN.TXT", "WWIV", {}, "MARK", "S. ATKINSON"},
        DropCase{"talisman_ec2game_door32.sys", "DOOR32.SYS", "DOOR32", {}, "Mason", "Green", 8}),
    [](const auto& p) {
      std::string n = p.param.Fixture;
      return n.substr(0, n.find('_'));
    });

struct Door32TimeCase {
  const char* Name;
  const char* Ctl;  // added to the control file
  const char* Shown;
};

void PrintTo(const Door32TimeCase& c, std::ostream* os) { *os << c.Name; }

class WwivDoor32 : public GameTest, public ::testing::WithParamInterface<Door32TimeCase> {};

// WWIV 5 writes the time left of DOOR32.SYS in seconds: 480 is 8 minutes, not 480.
TEST_P(WwivDoor32, TimeLeftIsTheBbssOwn) {
  std::ifstream in(harness::SourceDir() / "door/testdata/wwiv5_linux_door32.sys", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  dir.Write("zyr.ctl",
            std::string("BBSTYPE DOOR32\r\nBBSNAME Test BBS\r\nINACTIVITY 0\r\n") + GetParam().Ctl);
  auto t = Caller("Ann Lee", 2, bytes.str());
  PassTitle(*t);
  Create(*t, "Zork");
  ToMainMenu(*t);
  t->Send("c");
  EXPECT_TRUE(t->WaitFor(std::string("Time left in this door: ") + GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(
    Units, WwivDoor32,
    ::testing::Values(Door32TimeCase{"ReadByTheBbsName", "", "8 minutes"},
                      Door32TimeCase{"SaidSeconds", "DOOR32TIME SECONDS\r\n", "8 minutes"},
                      Door32TimeCase{"SaidMinutes", "DOOR32TIME MINUTES\r\n", "480 minutes"}),
    [](const auto& p) { return std::string(p.param.Name); });

struct StartError {
  const char* Name;
  const char* Ctl;  // nullptr: no control file at all
  const char* Expected;
};

void PrintTo(const StartError& e, std::ostream* os) { *os << e.Name << ": " << e.Expected; }

class StartErrors : public GameTest, public ::testing::WithParamInterface<StartError> {};

TEST_P(StartErrors, StopTheDoorWithTheKitsMessage) {
  std::filesystem::remove(dir.path() / "zyr.ctl");
  if (GetParam().Ctl) dir.Write("zyr.ctl", GetParam().Ctl);
  auto t = Start({"/P" + dir.path().string()});
  EXPECT_TRUE(t->WaitFor(GetParam().Expected));
  const auto status = t->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_FALSE(dir.Exists("users.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartErrors,
    ::testing::Values(
        StartError{"NoControlFile", nullptr, "ERROR: Configuration file, zyr.ctl, is missing!"},
        StartError{"UnknownBbsType", "BBSTYPE PDP11\r\n", "ERROR: Invalid parameter"},
        StartError{"StatusNeitherOnNorOff", "STATUS MAYBE\r\nBBSTYPE DOORSYS\r\n",
                   "ERROR: Invalid parameter"},
        StartError{"NoDoorSys", "BBSTYPE DOORSYS\r\n", "Cannot load DOOR.SYS"},
        StartError{"NoDorinfo", "BBSTYPE DORINFO1\r\n", "Can't open DORINFO1.DEF"},
        StartError{"NoChainTxt", "BBSTYPE WWIV\r\n", "Error in opening \"Chain.txt\""},
        StartError{"NoBbsType", "BBSNAME Forgetful\r\n", "ERROR: zyr.ctl names no BBSTYPE"}),
    [](const ::testing::TestParamInfo<StartError>& c) { return std::string(c.param.Name); });

class NodeTwoDorinfo : public GameTest, public ::testing::WithParamInterface<const char*> {};

// A folder with only node 1's DORINFO1.DEF: node 2 is refused instead of playing as node 1's
// caller, and the message names the file that was looked for.
TEST_P(NodeTwoDorinfo, IsNotGivenNodeOnesCaller) {
  std::ifstream in(harness::SourceDir() / "door/testdata/real/planetzod_jezebel_DORINFO1.DEF",
                   std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::create_directories(dir.path() / "drop");
  dir.Write("drop/DORINFO1.DEF", bytes.str());
  dir.Write("zyr.ctl", std::string("BBSNAME Test BBS\r\nBBSTYPE ") + GetParam() + "\r\n");
  auto t = Start({"/N2", "/P" + (dir.path() / "drop").string()});
  EXPECT_TRUE(t->WaitFor("Can't open DORINFO2.DEF"));
  const auto status = t->WaitExit();
  ASSERT_TRUE(status);
  EXPECT_NE(*status, 0);
  EXPECT_FALSE(dir.Exists("users.dat"));
}

INSTANTIATE_TEST_SUITE_P(Types, NodeTwoDorinfo, ::testing::Values("DORINFO1", "QUICK", "RBBS"),
                         [](const auto& p) { return std::string(p.param); });

TEST_F(GameTest, ControlFileInAnyOrderWithBlankLinesGivesTheSameSession) {
  dir.Write("zyr.ctl",
            "\r\nMAXTIME 30\r\n\r\nSOMETHING ELSE\r\nBBSNAME Test BBS\r\n\r\nBBSTYPE DOOR32\r\n");
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  // The status line is the console's, never the remote caller's.
  EXPECT_EQ(t->RawOutput().find("Skarnoth - Node"), std::string::npos);
}

TEST_F(GameTest, UnknownSwitchIsRefusedInOneLine) {
  auto t = Start({"/Q"});
  EXPECT_TRUE(t->WaitFor("Unknown switch"));
  EXPECT_TRUE(t->WaitExit());
}

TEST_F(GameTest, AliasTypedOneKeyAtATimeWithBackspacesIsEditedInPlace) {
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  // Each byte is its own write: the terminal really is in character mode.
  t->Type("zorq\x08k\x7f\x7fk");
  ASSERT_TRUE(t->WaitFor("Alias you wish to use : zok"));
  t->Type("\x1b[Ar\r");  // an arrow key types nothing
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name Zokr?"));
}

TEST_F(GameTest, FieldTakesAtMostItsLengthAndNoControlCodes) {
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->Type("Abcdefghijklmnopqrs\x01\x1b[31m\r");
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name Abcdefghijklmn?"));
}

TEST_F(GameTest, HangUpEndsTheProcessAndRunsTheExitRoutine) {
  auto t = NewPlayer("Ann Lee", "Zork");
  t->HangUp();
  ASSERT_TRUE(t->WaitExit());
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].Online, 0);
  EXPECT_EQ(players[0].PageCode, 0);
  EXPECT_EQ(SlotsTaken(), 0);
  EXPECT_NE(dir.Read("SCORES.ASC").find("Zork"), std::string::npos);
}

enum class CallerLeaves { InputEnds, HangUpSignal };

struct StalledCase {
  const char* Name;
  CallerLeaves How;
};

void PrintTo(const StalledCase& c, std::ostream* os) { *os << c.Name; }

class StalledOutputGame : public GameTest, public ::testing::WithParamInterface<StalledCase> {};

// The BBS stops reading the node's output (its buffers full) and then the caller leaves: the game
// ends and frees its slot without anyone reading a byte more.
TEST_P(StalledOutputGame, CallerLeavingEndsTheSession) {
  std::filesystem::create_directories(dir.path() / "node1");
  dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1));
  Launch l;
  l.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (dir.path() / "node1").string()};
  l.Cwd = dir.path();
  l.Cp437 = true;
  l.StdinIsPty = false;
  l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
  auto t = Terminal::Start(l);
  PassTitle(*t);
  Create(*t, "Zork");
  ToMainMenu(*t);
  ASSERT_EQ(SlotsTaken(), 1);
  // Every ? draws the main menu again: far more than the terminal holds unread.
  t->Send(std::string(400, '?'));
  if (GetParam().How == CallerLeaves::InputEnds) {
    t->CloseInput();
  } else {
    ASSERT_EQ(kill(t->Pid(), SIGHUP), 0);
  }
  ASSERT_TRUE(t->WaitExitUnread());
  EXPECT_EQ(SlotsTaken(), 0);
  const auto players = Players();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].Online, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StalledOutputGame,
                         ::testing::Values(StalledCase{"InputEnds", CallerLeaves::InputEnds},
                                           StalledCase{"HangUpSignal", CallerLeaves::HangUpSignal}),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST_F(GameTest, TimeLimitFromTheDropFileEndsTheVisit) {
  auto t = Caller("Ann Lee", 1, Door32("Ann Lee", 1, /*minutes=*/0));
  EXPECT_TRUE(t->WaitExit());
  // The bulletins' screen may follow in the same read, so the text is looked for in the bytes.
  EXPECT_NE(t->RawOutput().find("(*** Time limit exceeded ***)"), std::string::npos);
  EXPECT_TRUE(dir.Exists("SCORES.ANS"));
}

TEST_F(GameTest, CallerWithoutAnsiIsWarnedAndMayLeave) {
  auto t = Caller("Ann Lee", 1, Door32("Ann Lee", 1, 60, /*emulation=*/0));
  ASSERT_TRUE(
      t->WaitFor("We are not detecting that you have ANSI graphics capabilities.  This door"));
  ASSERT_TRUE(t->WaitFor("Exit? [Y/N] : "));
  t->Send("y");
  EXPECT_TRUE(t->WaitExit());
  EXPECT_FALSE(dir.Exists("users.dat"));
}

TEST_F(GameTest, LocalLogonAsksForTheLastNameWhenOnlyOneWasTyped) {
  dir.Write("zyr.ctl", "BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\nSTATUS OFF\r\n");
  auto t = Start({});
  ASSERT_TRUE(t->WaitFor("Please enter your name:"));
  t->Type("Solo\r");
  ASSERT_TRUE(t->WaitFor("Please enter your last name:"));
  t->Type("Flyer\r");
  PassTitle(*t);
  Create(*t, "Solo");
  ToMainMenu(*t);
  Quit(*t);
  ASSERT_EQ(Players().size(), 1u);
  EXPECT_EQ(Players()[0].LastName.Str(), "Flyer");
}

// The sysop quits a local game: the terminal is left whole-screen, plain and with the cursor below
// the game, by the very last bytes the program sends.
TEST_F(GameTest, LocalGameLeavesTheTerminalAsItFoundIt) {
  dir.Write("zyr.ctl", "BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\n");
  auto t = Start({});
  ASSERT_TRUE(t->WaitFor("Please enter your name:"));
  t->Type("Solo Flyer\r");
  PassTitle(*t);
  Create(*t, "Solo");
  ToMainMenu(*t);
  Quit(*t);
  const std::string& raw = t->RawOutput();
  EXPECT_TRUE(raw.ends_with("\x1b[r\x1b[25;1H\x1b[0m\x1b[K"))
      << testing::PrintToString(raw.substr(raw.size() - std::min<std::size_t>(raw.size(), 200)));
  EXPECT_EQ(t->Row(25), "");
  EXPECT_EQ(t->CursorRow(), 25);
  EXPECT_EQ(t->CursorCol(), 1);
}

TEST_F(GameTest, TelnetSocketIsNegotiatedAndFiltered) {
  Launch l;
  l.Argv = {harness::Bin("skarnoth").string(), "/P" + (dir.path() / "node3").string()};
  std::filesystem::create_directories(dir.path() / "node3");
  dir.Write("node3/DOOR32.SYS", Door32("Tel Net", 3, 60, 1, /*commType=*/2, /*handle=*/5));
  l.Cwd = dir.path();
  l.Cp437 = true;
  l.InheritSocketAt = 5;
  auto t = Terminal::Start(l);
  // WILL ECHO and WILL SUPPRESS-GO-AHEAD come first.
  ASSERT_TRUE(t->WaitForRaw("\xff\xfb\x01"));
  ASSERT_TRUE(t->WaitForRaw("\xff\xfb\x03"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  // A telnet command in the middle of the keys is not a key; CR NUL is one Enter.
  t->Send(std::string("\xff\xfd\x18 ", 4));
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
  t->Send(std::string("Tel\r\0", 5));
  ASSERT_TRUE(t->WaitFor("Are you satisfied with the name Tel?"));
  EXPECT_NE(t->RawOutput().find("\xff\xfc\x18"), std::string::npos);  // WONT TERMINAL-TYPE
}

TEST_F(GameTest, TerminalIsPutBackInLineModeAfterTheGame) {
  std::filesystem::create_directories(dir.path() / "node1");
  dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1));
  Launch l;
  l.Argv = {"/bin/sh", "-c",
            harness::Bin("skarnoth").string() + " /P" + (dir.path() / "node1").string() +
                "; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e echo -e -icanon -e -echo | "
                "tr '\\n' ' '; echo END"};
  l.Cwd = dir.path();
  auto t = Terminal::Start(l);
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("END"));
  EXPECT_TRUE(t->WaitFor("icanon echo END")) << t->Screen();
}

// The BBS reads the terminal (or its socket) again after the door: the flags of its open file
// description (O_NONBLOCK above all) are what they were before, after a quit and after a kill that
// gave the game no chance to put anything back.
struct FlagsCase {
  const char* Name;
  bool Killed;
  bool Socket;
};

TEST_F(GameTest, TheConnectionKeepsItsFlagsAfterTheGameHowEverItEnds) {
  for (const FlagsCase& c : {FlagsCase{"quit", false, false}, FlagsCase{"killed", true, false},
                             FlagsCase{"socket, killed", true, true}}) {
    SCOPED_TRACE(c.Name);
    std::filesystem::create_directories(dir.path() / "node1");
    dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1, 60, 1, c.Socket ? 2 : 0, c.Socket ? 5 : 0));
    const std::string flags = c.Socket ? "$(grep flags /proc/$$/fdinfo/5)"
                                       : "$(grep flags /proc/$$/fdinfo/0) "
                                         "$(grep flags /proc/$$/fdinfo/1)";
    Launch l;
    l.Argv = {"/bin/sh", "-c",
              "before=\"" + flags + "\"; " + harness::Bin("skarnoth").string() + " /P" +
                  (dir.path() / "node1").string() + "; after=\"" + flags +
                  "\"; [ \"$before\" = \"$after\" ] && echo FLAGS-KEPT || echo \"FLAGS "
                  "$before / $after\""};
    l.Cwd = dir.path();
    if (c.Socket) l.InheritSocketAt = 5;
    auto t = Terminal::Start(l);
    ASSERT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
    if (c.Killed) {
      std::ifstream children("/proc/" + std::to_string(t->Pid()) + "/task/" +
                             std::to_string(t->Pid()) + "/children");
      pid_t game = 0;
      ASSERT_TRUE(children >> game);
      ASSERT_EQ(::kill(game, SIGKILL), 0);
    } else {
      t->Send("q");
    }
    ASSERT_TRUE(t->WaitForLocal("FLAGS"));
    EXPECT_TRUE(t->LocalView().Contains("FLAGS-KEPT")) << t->LocalScreen();
    ASSERT_TRUE(t->WaitExit());
  }
}

TEST_F(GameTest, Utf8IsSentWhenTheControlFileAsksForIt) {
  dir.Write("zyr.ctl", "BBSTYPE DOOR32\r\nBBSNAME Test BBS\r\nCHARSET UTF8\r\n");
  auto t = Caller("Ann Lee");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  // The title's blocks arrive as UTF-8 (U+2588 FULL BLOCK), never as the PC byte.
  EXPECT_NE(t->RawOutput().find("\xe2\x96\x88"), std::string::npos);
  EXPECT_EQ(t->RawOutput().find('\xdb'), std::string::npos);
}

TEST_F(GameTest, MissingScreenFileIsNamedAndTheMenusStillWork) {
  std::filesystem::remove(dir.path() / "RESOURCE.ANS");
  auto t = Caller("Ann Lee");
  ASSERT_TRUE(t->WaitFor("File RESOURCE.ANS missing"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Alias you wish to use :"));
}

struct SplitKey {
  const char* Name;
  const char* Rest;  // what follows the ESC after the network held it back
};

void PrintTo(const SplitKey& k, std::ostream* os) { *os << k.Name; }

class SplitArrowKey : public GameTest, public ::testing::WithParamInterface<SplitKey> {};

// The menu ignores arrow keys: an arrow split by the network must not become the letter command
// of its last byte (B the bar, A a street fight, O the player list).
TEST_P(SplitArrowKey, IsNotReadAsAMenuCommand) {
  auto t = Caller("Ann Lee");
  PassTitle(*t);
  Create(*t, "Zork");
  ToMainMenu(*t);
  const std::size_t from = t->RawOutput().size();
  t->Send("\x1b");
  t->PumpFor(std::chrono::milliseconds(80));
  t->Send(GetParam().Rest);
  t->Send("c");
  ASSERT_TRUE(t->WaitFor("Time left in this door:"));
  // No other screen was drawn on the way.
  EXPECT_EQ(t->RawOutput().find("\x1b[2J", from), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, SplitArrowKey,
                         ::testing::Values(SplitKey{"Down", "[B"}, SplitKey{"Up", "[A"},
                                           SplitKey{"UpApplicationMode", "OA"}),
                         [](const auto& p) { return std::string(p.param.Name); });

struct StatusCase {
  const char* Name;
  const char* Ctl;
  bool Shown;
  int Fore, Back;
};

class StatusLine : public GameTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLine, ShowsOnTheLocalConsoleAsTheControlFileSays) {
  dir.Write("zyr.ctl", std::string("BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\n") + GetParam().Ctl);
  auto t = Start({"/N3"});
  ASSERT_TRUE(t->WaitFor("Please enter your name:"));
  if (GetParam().Shown) {
    EXPECT_TRUE(t->WaitForAt(25, 2, "Skarnoth - Node 3"));  // from the first screen on
  }
  t->Type("Solo Flyer\r");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  if (GetParam().Shown) {
    ASSERT_TRUE(t->WaitForAt(25, 2, "Skarnoth - Node 3"));
    EXPECT_NE(t->Row(25).find("Solo Flyer"), std::string::npos);
    EXPECT_EQ(t->At(25, 2).Fg, GetParam().Fore);
    EXPECT_EQ(t->At(25, 2).Bg, GetParam().Back);
  } else {
    EXPECT_EQ(t->Screen().find("Skarnoth - Node"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(StatusCase{"ByDefault", "", true, 15, 1},
                      StatusCase{"OnInTheSysopsColours",
                                 "STATUS ON\r\nSTATFORE 14\r\nSTATBACK 4\r\n", true, 14, 4},
                      StatusCase{"Off", "STATUS OFF\r\n", false, 0, 0}),
    [](const ::testing::TestParamInfo<StatusCase>& c) { return std::string(c.param.Name); });

// The sysop chats with a local caller at the main menu: after ESC the menu is back as it was, the
// cursor at its prompt, and the game goes on.
TEST_F(GameTest, SysopChatEndsWithTheScreenItBrokeInto) {
  dir.Write("zyr.ctl", "BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\nINACTIVITY 0\r\n");
  auto t = Start({});
  ASSERT_TRUE(t->WaitFor("Please enter your name:"));
  t->Type("Solo Flyer\r");
  PassTitle(*t);
  Create(*t, "Solo");
  ToMainMenu(*t);
  std::vector<std::string> before;
  for (int r = 1; r <= 24; ++r) before.push_back(t->Row(r));
  const int row = t->CursorRow(), col = t->CursorCol();
  t->SendLocal("\x1bOQ");  // F2
  ASSERT_TRUE(t->WaitFor("[Chat with the sysop]"));
  t->Type("hello there");
  ASSERT_TRUE(t->WaitFor("hello there"));
  t->SendLocal("\x1b");
  ASSERT_TRUE(t->WaitForGone("[Chat with the sysop]"));
  // The restored screen may still be arriving when the chat line has gone.
  const auto restored = [&] {
    for (int r = 1; r <= 24; ++r)
      if (t->Row(r) != before[static_cast<std::size_t>(r - 1)]) return false;
    return true;
  };
  (void)t->WaitForCondition(restored, std::chrono::seconds(2));
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(t->Row(r), before[static_cast<std::size_t>(r - 1)]) << r;
  EXPECT_EQ(t->CursorRow(), row);
  EXPECT_EQ(t->CursorCol(), col);
  EXPECT_NE(t->Row(25).find("Skarnoth - Node"), std::string::npos);
  t->Send("c");
  EXPECT_TRUE(t->WaitFor("Time left in this door:"));
}

struct StatusFit {
  const char* Name;
  const char* Typed;  // the name typed at the local logon
  bool Help;          // F1 pressed
  std::vector<std::string> Shown;
};

void PrintTo(const StatusFit& c, std::ostream* os) { *os << c.Name; }

class StatusLineFit : public GameTest, public ::testing::WithParamInterface<StatusFit> {};

// Whatever the name, the status line keeps the time left and the keys whole within 80 columns.
TEST_P(StatusLineFit, KeepsTheTimeAndTheKeysWhole) {
  dir.Write("zyr.ctl", "BBSTYPE LOCAL\r\nBBSNAME Test BBS\r\n");
  auto t = Start({"/N3"});
  ASSERT_TRUE(t->WaitFor("Please enter your name:"));
  t->Type(std::string(GetParam().Typed) + "\r");
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  if (GetParam().Help) {
    t->SendLocal("\x1bOP");  // F1
    ASSERT_TRUE(t->WaitFor("F10 eject"));
  }
  ASSERT_TRUE(t->WaitForAt(25, 2, "Skarnoth - Node 3"));
  const std::string status = t->Row(25);
  for (const std::string& part : GetParam().Shown)
    EXPECT_NE(status.find(part), std::string::npos) << part << " in: " << status;
  EXPECT_LE(status.size(), 79u) << status;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLineFit,
    ::testing::Values(StatusFit{"Help",
                                "Solo Flyer",
                                true,
                                {"Time left: 999 min", "F2 chat", "F7 +5", "F8 -5", "F10 eject"}},
                      StatusFit{"LongName",
                                "Maximilianus-Bartholomaeus-Xy Fitzwilliam-Worthington-Smythe",
                                false,
                                {"Maximilianus-Bartholomaeus-X", "Time left: 999 min", "F1 keys"}},
                      StatusFit{"LongNameWithHelp",
                                "Maximilianus-Bartholomaeus-Xy Fitzwilliam-Worthington-Smythe",
                                true,
                                {"Time left: 999 min", "F10 eject"}}),
    [](const auto& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace gametest
