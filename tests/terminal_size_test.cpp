// The sysop's console as big as the terminal says: the status line takes a 25th row, so on a
// terminal of 24 rows it stays off and the game's pictures keep every row where it was drawn.
#include <gtest/gtest.h>

#include "tests/harness/game.h"

namespace gametest {
namespace {

struct ConsoleCase {
  const char* Name;
  bool Socket;  // the caller on a socket, the sysop watching at the console; else a local logon
  int Rows;
  bool StatusShown;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.Name; }

class ConsoleSize : public GameTest, public ::testing::WithParamInterface<ConsoleCase> {
 protected:
  // The title picture as the console shows it, once its pause prompt is there.
  std::unique_ptr<Terminal> ToTitle(const ConsoleCase& c) {
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N2"};
    l.Cwd = dir.path();
    l.Cp437 = true;
    l.Rows = c.Rows;
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
    if (c.Socket) {
      dir.Write("node2/DOOR32.SYS", Door32("Tel Net", 2, 60, 1, /*commType=*/2, /*handle=*/5));
      l.Argv.push_back("/P" + (dir.path() / "node2").string());
      l.InheritSocketAt = 5;
    } else {
      WriteControlFile("BBSTYPE LOCAL\r\n");
    }
    auto t = Terminal::Start(l);
    if (!c.Socket) {
      EXPECT_TRUE(t->WaitFor("Please enter your name:"));
      t->Type("Solo Flyer\r");
    }
    EXPECT_TRUE(t->WaitFor("[PAUSE]"));
    if (c.Socket) {
      EXPECT_TRUE(t->WaitForLocal("[PAUSE]"));
    }
    return t;
  }

  static std::string Rows(const harness::Screen& s, int count) {
    std::string rows;
    for (int r = 1; r <= count; ++r) rows += s.Row(r) + "\n";
    return rows;
  }
};

// The reference is the same picture on a console of 25 rows, where it fits above the status line.
TEST_P(ConsoleSize, TheTitlePictureKeepsItsRows) {
  const ConsoleCase& c = GetParam();
  std::string drawn;
  {
    ConsoleCase tall = c;
    tall.Rows = 25;
    auto t = ToTitle(tall);
    drawn = Rows(t->LocalView(), 23);
    ASSERT_TRUE(t->WaitForLocal("Skarnoth - Node 2"));
  }
  auto t = ToTitle(c);
  const harness::Screen& console = t->LocalView();
  EXPECT_EQ(Rows(console, 23), drawn);
  const bool status = console.Text().find("Skarnoth - Node 2") != std::string::npos;
  EXPECT_EQ(status, c.StatusShown) << console.Text();
  // The game goes on from the picture as usual.
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Running On: Test BBS"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ConsoleSize,
                         ::testing::Values(ConsoleCase{"LocalOn24Rows", false, 24, false},
                                           ConsoleCase{"WatchedSocketOn24Rows", true, 24, false},
                                           ConsoleCase{"LocalOn30Rows", false, 30, true}),
                         [](const ::testing::TestParamInfo<ConsoleCase>& c) {
                           return std::string(c.param.Name);
                         });

}  // namespace
}  // namespace gametest
