// The harness itself, against small shell programs whose output is known.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using harness::Launch;
using harness::Terminal;

Launch Shell(const std::string& script) {
  Launch launch;
  launch.Argv = {"/bin/sh", "-c", script};
  return launch;
}

TEST(Harness, TextLandsAtItsRowAndColumn) {
  auto t =
      Terminal::Start(Shell(R"(printf '\033[2J\033[5;10Hhello\033[25;80HZ\033[12;1Hworld   ')"));
  ASSERT_TRUE(t->WaitForAt(12, 1, "world"));
  EXPECT_EQ(t->Row(5), "         hello");
  EXPECT_EQ(t->TextAt(5, 9, 7), " hello ");
  EXPECT_EQ(t->At(25, 80).Ch, U'Z');
  EXPECT_EQ(t->Row(12), "world");
  EXPECT_EQ(t->CursorRow(), 12);
  EXPECT_EQ(t->CursorCol(), 9);
  const std::string screen = t->Screen();
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), 24);
  EXPECT_NE(screen.find("\n\n\n\n         hello\n"), std::string::npos);
  EXPECT_THROW(t->Row(26), std::out_of_range);
}

struct ColourCase {
  const char* Sgr;
  int Fg, Bg;
  bool Bold, Blink;
};

void PrintTo(const ColourCase& c, std::ostream* out) { *out << "SGR " << c.Sgr; }

class HarnessColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(HarnessColour, CellsCarryPcColourNumbers) {
  const ColourCase& c = GetParam();
  auto t = Terminal::Start(Shell(std::string("printf '\\033[") + c.Sgr + "mX\\033[0m.'"));
  ASSERT_TRUE(t->WaitFor("X."));
  const harness::Cell cell = t->At(1, 1);
  EXPECT_EQ(cell.Ch, U'X');
  EXPECT_EQ(cell.Fg, c.Fg);
  EXPECT_EQ(cell.Bg, c.Bg);
  EXPECT_EQ(cell.Bold, c.Bold);
  EXPECT_EQ(cell.Blink, c.Blink);
  const harness::Cell after = t->At(1, 2);
  EXPECT_EQ(after.Fg, 7);
  EXPECT_EQ(after.Bg, 0);
}

INSTANTIATE_TEST_SUITE_P(Attributes, HarnessColour,
                         ::testing::Values(ColourCase{"0", 7, 0, false, false},
                                           ColourCase{"31", 4, 0, false, false},
                                           ColourCase{"1;31", 12, 0, true, false},
                                           ColourCase{"34;47", 1, 7, false, false},
                                           ColourCase{"5;33;44", 6, 1, false, true},
                                           ColourCase{"1;5;36;41", 11, 4, true, true},
                                           ColourCase{"93", 14, 0, false, false},
                                           ColourCase{"7;32", 0, 2, false, false}),
                         [](const ::testing::TestParamInfo<ColourCase>& param) {
                           std::string name = std::string("Sgr") + param.param.Sgr;
                           std::replace(name.begin(), name.end(), ';', '_');
                           return name;
                         });

TEST(Harness, ExitStatusAndSignals) {
  struct Case {
    const char* Script;
    int Status;
  };
  for (const Case& c :
       {Case{"exit 0", 0}, Case{"exit 3", 3}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
    auto t = Terminal::Start(Shell(c.Script));
    EXPECT_EQ(t->WaitExit(), c.Status) << c.Script;
    EXPECT_FALSE(t->Running());
  }
}

TEST(Harness, HangUpSendsSighupToTheProgram) {
  Launch launch;
  launch.Argv = {"sleep", "100"};
  auto t = Terminal::Start(launch);
  EXPECT_TRUE(t->Running());
  t->HangUp();
  EXPECT_EQ(t->WaitExit(), 128 + SIGHUP);
}

TEST(Harness, TypedKeysArriveInOrderOneByteAtATime) {
  auto t =
      Terminal::Start(Shell("stty raw -echo; for i in 1 2 3 4; do c=$(dd bs=1 count=1 "
                            "2>/dev/null); printf '[%s]' \"$c\"; "
                            "done"));
  t->Type("ab\033d");
  ASSERT_TRUE(t->WaitFor("[a][b]"));
  EXPECT_TRUE(t->WaitForRaw("[a][b][\033][d]"));
  EXPECT_EQ(t->WaitExit(), 0);
}

TEST(Harness, RawWaitLooksOnlyPastTheMark) {
  auto t = Terminal::Start(Shell("printf 'prompt> '; read x; printf 'prompt> '"));
  ASSERT_TRUE(t->WaitForRaw("prompt> "));
  const size_t mark = t->RawOutput().size();
  t->Send("\r");
  ASSERT_TRUE(t->WaitForRaw("prompt> ", harness::kWait, mark));
  // Had the wait looked before the mark it would have ended at once, before the second prompt.
  const std::string& raw = t->RawOutput();
  EXPECT_EQ(raw.find("prompt> ", raw.find("prompt> ") + 1), mark + 2) << raw;
}

TEST(Harness, CallerOnAnInheritedSocket) {
  Launch launch = Shell(
      R"(printf '\377\373\001hi' >&3; printf 'local console'; read x <&3; printf 'got:%s' "$x" >&3; )"
      R"(cat <&3 >/dev/null; printf ' caller gone')");
  launch.InheritSocketAt = 3;
  auto t = Terminal::Start(launch);
  ASSERT_TRUE(t->WaitForAt(1, 1, "hi"));
  EXPECT_EQ(t->RawOutput().substr(0, 3), "\377\373\001");
  ASSERT_TRUE(t->WaitForLocal("local console"));
  EXPECT_EQ(t->Screen().find("local"), std::string::npos);
  t->Send("abc\n");
  ASSERT_TRUE(t->WaitFor("higot:abc"));
  t->HangUp();
  EXPECT_TRUE(t->WaitForLocal("local console caller gone"));
  EXPECT_EQ(t->WaitExit(), 0);
}

TEST(Harness, StandardInputAsAPipe) {
  Launch launch =
      Shell("if [ -t 0 ]; then echo tty; else echo pipe; fi; read x; echo \"got $x\"; sleep 100");
  launch.StdinIsPty = false;
  auto t = Terminal::Start(launch);
  ASSERT_TRUE(t->WaitFor("pipe"));
  t->Send("hi\n");
  ASSERT_TRUE(t->WaitFor("got hi"));
  t->HangUp();
  EXPECT_EQ(t->WaitExit(), 128 + SIGHUP);
}

TEST(Harness, WaitsForTextToGo) {
  auto t = Terminal::Start(Shell(R"(printf 'soon gone'; read x; printf '\033[2J\033[Hthere')"));
  ASSERT_TRUE(t->WaitFor("soon gone"));
  EXPECT_FALSE(t->WaitForGone("soon gone", std::chrono::milliseconds(100)));
  t->Send("\n");
  EXPECT_TRUE(t->WaitForGone("soon gone"));
  EXPECT_TRUE(t->WaitFor("there"));
}

TEST(Harness, InputEndsWhileTheTerminalStaysOpen) {
  Launch launch = Shell("cat >/dev/null; echo input ended");
  launch.StdinIsPty = false;
  auto t = Terminal::Start(launch);
  t->CloseInput();
  EXPECT_EQ(t->WaitExitUnread(), 0);
  EXPECT_TRUE(t->WaitFor("input ended"));
}

TEST(Harness, ExitUnreadLeavesAWriterBlocked) {
  // 1 MB is more than a pty holds: unread, the writer never ends.
  auto t = Terminal::Start(Shell("head -c 1000000 /dev/zero | tr '\\0' x; echo; echo end"));
  EXPECT_FALSE(t->WaitExitUnread(std::chrono::milliseconds(300)));
  EXPECT_EQ(t->WaitExit(), 0);
}

TEST(Harness, AnswersCursorPositionReports) {
  auto t = Terminal::Start(
      Shell(R"(stty raw -echo; printf '\033[3;7H\033[6n'; r=$(dd bs=1 count=6 2>/dev/null); )"
            R"(printf '\033[10;1H'; printf '%s' "$r" | tr '\033' 'E')"));
  EXPECT_TRUE(t->WaitForAt(10, 1, "E[3;7R"));
}

TEST(Harness, Cp437BytesShowAsOnAPc) {
  Launch launch = Shell(R"(printf '\311\315\273\263\260\333\004')");
  launch.Cp437 = true;
  auto t = Terminal::Start(launch);
  EXPECT_TRUE(t->WaitFor("╔═╗│░█"));
  EXPECT_EQ(t->WaitExit(), 0);
  EXPECT_EQ(t->RawOutput(), "\311\315\273\263\260\333\004");
}

TEST(Harness, ChildGetsItsDirectorySizeAndAPlainEnvironment) {
  harness::TempDir dir;
  ASSERT_EQ(setenv("SKARNOTH_SEED", "9", 1), 0);
  Launch launch =
      Shell(R"(echo "[$(pwd)][$LANG][$TERM][${SKARNOTH_SEED-unset}][$EXTRA]"; stty size)");
  launch.Cwd = dir.path();
  launch.Env = {{"EXTRA", "x"}};
  launch.Cols = 120;
  launch.Rows = 10;
  auto t = Terminal::Start(launch);
  unsetenv("SKARNOTH_SEED");
  EXPECT_TRUE(t->WaitFor("[" + dir.path().string() + "][C][xterm][unset][x]"));
  EXPECT_TRUE(t->WaitFor("10 120"));
  EXPECT_THROW(t->Row(11), std::out_of_range);
}

TEST(Harness, WaitsEndWhileTheProgramFloodsItsOutput) {
  Launch launch;
  launch.Argv = {"yes", "flood"};
  auto t = Terminal::Start(launch);
  t->PumpFor(std::chrono::milliseconds(200));
  EXPECT_NE(t->RawOutput().find("flood\r\nflood"), std::string::npos);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(t->WaitFor("never shown", std::chrono::milliseconds(200)));
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(t->Running());
}

TEST(Harness, EveryProgramIsReadWhileATestWaitsOnOne) {
  harness::TempDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "handoff").c_str(), 0600), 0);
  Launch writer = Shell("head -c 1000000 /dev/zero | tr '\\0' x; echo done >handoff");
  writer.Cwd = dir.path();
  auto node1 = Terminal::Start(writer);
  Launch reader = Shell("cat handoff");
  reader.Cwd = dir.path();
  auto node2 = Terminal::Start(reader);
  // The first program writes far more than a pty holds before it hands over to the second.
  EXPECT_TRUE(node2->WaitFor("done"));
  EXPECT_EQ(node1->WaitExit(), 0);
  const std::string& raw = node1->RawOutput();
  EXPECT_EQ(std::count(raw.begin(), raw.end(), 'x'), 1000000);
}

TEST(Harness, FailedWaitShowsTheScreen) {
  auto t = Terminal::Start(Shell("printf 'first line\\r\\n  second'"));
  ::testing::internal::CaptureStderr();
  const bool found = t->WaitFor("never shown");
  const std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(found);
  EXPECT_NE(report.find("\"never shown\""), std::string::npos) << report;
  EXPECT_NE(report.find(" 1|first line\n 2|  second\n"), std::string::npos) << report;
  EXPECT_NE(report.find("ended with status 0"), std::string::npos) << report;
}

TEST(Harness, ProgramThatCannotStartIsReported) {
  harness::TempDir dir;
  Launch launch;
  launch.Argv = {(dir.path() / "no-such-program").string()};
  try {
    Terminal::Start(launch);
    ADD_FAILURE() << "started a program that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-program"), std::string::npos) << e.what();
  }
  launch.Argv = {"/bin/true"};
  launch.Cwd = dir.path() / "missing";
  EXPECT_THROW(Terminal::Start(launch), std::runtime_error);
}

TEST(Harness, RunWaitsForAToolAndKeepsWhatItWrote) {
  const harness::RunResult done = harness::Run(Shell("printf 'built 3 files'; exit 4"));
  EXPECT_EQ(done.Status, 4);
  EXPECT_EQ(done.Output, "built 3 files");
  ::testing::internal::CaptureStderr();
  const harness::RunResult stuck = harness::Run(Shell("sleep 100"), std::chrono::milliseconds(100));
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stuck.Status, std::nullopt);
}

TEST(Harness, TempDirHoldsFilesAndGoesAway) {
  std::filesystem::path where;
  {
    harness::TempDir dir;
    where = dir.path();
    dir.Write("sub/users.dat", std::string("a\0b", 3));
    EXPECT_TRUE(dir.Exists("sub/users.dat"));
    EXPECT_FALSE(dir.Exists("other.dat"));
    EXPECT_EQ(dir.Read("sub/users.dat"), std::string("a\0b", 3));
    EXPECT_THROW(dir.Read("other.dat"), std::runtime_error);
  }
  if (getenv("SKARN_KEEP_TEMP") == nullptr) {
    EXPECT_FALSE(std::filesystem::exists(where));
  }
}

TEST(TelnetStripper, KeepsOnlyWhatAClientWouldDraw) {
  struct Case {
    std::vector<std::string> Chunks;
    std::string Drawn;
  };
  const std::vector<Case> cases = {
      {{"plain"}, "plain"},
      {{"a\377\373\001b"}, "ab"},
      {{"a\377", "\375", "\030b"}, "ab"},
      {{"x\377\372\030\001\377\377\377\360y"}, "xy"},
      {{"\377\377"}, "\377"},
      {{"1\377\3622"}, "12"},
  };
  for (const Case& c : cases) {
    harness::TelnetStripper stripper;
    std::string drawn;
    for (const std::string& chunk : c.Chunks) drawn += stripper.Filter(chunk);
    EXPECT_EQ(drawn, c.Drawn) << testing::PrintToString(c.Chunks);
  }
}

}  // namespace
