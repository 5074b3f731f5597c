/*
 * Runs the two pagers, the player list and two console helpers against a simulated caller and
 * checks the text that caller receives. Where a prompt is expected, its keys are typed before the
 * call, since the call does not return until the prompt is answered. The output is then read once
 * and searched by position, so a test can tell what came before a prompt from what came after it.
 */
#include "common/pagers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "common/records.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "door/testing/caller_line.h"
#include "door/testing/text.h"

namespace skarn {
namespace {

using door::testing::Count;
using door::testing::WithoutEscapes;

// A door whose caller is a socket the test types into, over a fresh game directory.
struct Fixture {
  // Members are built in this order and destroyed in reverse: files takes its path from dir, so
  // dir has to stay first.
  testing::TempDir dir;
  GameDir files{dir.path()};
  door::testing::CallerLine caller{{}, door::Caller{}};

  door::Door& Line() { return caller.Line(); }
  void Type(std::string_view keys) { caller.Type(keys); }
  std::string Output() {
    // Flushed first, so that text the door still holds is part of what the caller has received.
    Line().Flush();
    return caller.Received();
  }
};

std::string ColouredLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "11 !line " + std::to_string(i) + "\r\n";
  return text;
}

// Twenty lines fill a page exactly, so the prompt comes although nothing is left to show.
TEST(ColourPager, TwentyLinesShowThePromptOnceAndContinueOnAnEmptyPage) {
  Fixture f;
  f.files.ReplaceFile("log.dat", ColouredLines(20));
  f.Type("\r");  // Enter continues like C
  ShowColourFile(f.Line(), f.files, "log.dat");
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, ")ontinue or ("), 1);
  const auto prompt = out.find(")top : ");
  ASSERT_NE(prompt, std::string::npos);
  // Searches backwards from the prompt, which proves that the last line was written before it.
  EXPECT_NE(out.rfind("line 20\r\n", prompt), std::string::npos);
  // After the prompt: a cleared page and nothing on it.
  EXPECT_NE(out.find("\x1b[2J", prompt), std::string::npos);
  EXPECT_EQ(out.find("line", prompt), std::string::npos);
}

TEST(ColourPager, StopEndsAtThePromptAndLeadingSpacesStay) {
  Fixture f;
  f.files.ReplaceFile("log.dat", "12 !   indented\r\n" + ColouredLines(30));
  f.Type("xs");  // x is not an answer
  ShowColourFile(f.Line(), f.files, "log.dat");
  const std::string out = f.Output();
  // Colour 12 comes out as bright red on black, and the three blanks after the "!" are text, not
  // separators.
  EXPECT_NE(out.find("\x1b[0;1;31;40m   indented\r\n"), std::string::npos);
  EXPECT_NE(out.find("line 19\r\n"), std::string::npos);
  EXPECT_EQ(out.find("line 20\r\n"), std::string::npos);
  EXPECT_NE(WithoutEscapes(out).find(")top : S\r\n"), std::string::npos);
}

TEST(PlainPager, EnterIsNotAnAnswerAndEveryPageIsShown) {
  Fixture f;
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "story " + std::to_string(i) + "\r\n";
  f.files.ReplaceFile("story.dat", text);
  // Both Enters must be passed over and only the c answers. Thirty lines at 22 a page leave 8 for
  // the second page, which ends without another prompt.
  f.Type("\r\rc");
  ShowPlainFile(f.Line(), f.files, "story.dat");
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, ")ontinue, ("), 1);
  EXPECT_NE(WithoutEscapes(out).find(")top : C\r\n"), std::string::npos);
  EXPECT_NE(out.find("story 30\r\n"), std::string::npos);
}

TEST(PlainPager, EmptyFileStillWritesOneLine) {
  Fixture f;
  f.files.ReplaceFile("story.dat", "");
  ShowPlainFile(f.Line(), f.files, "story.dat");
  EXPECT_EQ(f.Output(), "\r\n");
}

// Experience equals the player's number except for P5 and P6, so the order is P5, P6, P19 down to
// P7, then P4 to P1. The first 18 rows end at P2, which leaves P1 alone on the second page.
TEST(PlayerList, NineteenPlayersPauseOnceAndTiesKeepFileOrder) {
  Fixture f;
  std::vector<PlayerRecord> players;
  for (int i = 1; i <= 19; ++i) {
    // two at 5000: P5 before P6
    players.push_back(testing::TestPlayer({.Alias = "P" + std::to_string(i),
                                           .Race = 'K',
                                           .Sex = 'F',
                                           .Level = 2,
                                           .Experience = i == 5 || i == 6 ? 5000 : i}));
  }
  testing::StorePlayers(f.files, players);
  // One key for each of the two pauses.
  f.Type("  ");
  ShowPlayerList(f.Line(), f.files);
  const std::string out = f.Output();
  EXPECT_EQ(Count(out, "[PAUSE]"), 2);  // after 18 rows, and at the end
  EXPECT_EQ(
      Count(out, "Player's Name     Race          Sex    Level    Wins    Losses   Experience"), 2);
  EXPECT_LT(out.find("P5"), out.find("P6"));
  EXPECT_LT(out.find("P6"), out.find("P19"));
  // The lowest (P1) comes after the pause, on the fresh page.
  EXPECT_GT(out.find("P1\x1b"), out.find("[PAUSE]"));
  EXPECT_NE(out.find("Klingon"), std::string::npos);
}

// Covers both hours shown as 12, midnight as AM and noon as PM, and a minute below ten, which
// keeps its zero.
TEST(Console, CurrentTimeIsTwelveHour) {
  struct Case {
    int h, m;
    const char* shown;
  };
  for (const Case c : {Case{0, 5, "12:05 AM"}, Case{13, 40, "1:40 PM"}, Case{12, 0, "12:00 PM"},
                       Case{11, 59, "11:59 AM"}, Case{23, 9, "11:09 PM"}}) {
    // A new fixture for each time, so output from an earlier case cannot satisfy the search.
    Fixture f;
    FakeClock clock(MakeDateTime(2026, 12, 22, c.h, c.m));
    ShowCurrentTime(f.Line(), clock);
    EXPECT_NE(f.Output().find(std::string(c.shown) + "\r\n"), std::string::npos) << c.shown;
  }
}

// The q, x and Enter leave no trace in the output; the n is returned and echoed as a capital,
// followed by an empty line.
TEST(Console, YesNoTakesOnlyItsKeys) {
  Fixture f;
  f.Type("qx\rn");
  EXPECT_EQ(AskYesNo(f.Line()), 'N');
  EXPECT_NE(WithoutEscapes(f.Output()).find("[Y/N] : N\r\n\r\n"), std::string::npos);
}

}  // namespace
}  // namespace skarn
