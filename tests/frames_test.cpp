// The framed screens whose values the game writes at fixed places (the status screen, the ship's
// statistics): with the longest values a record holds, every label and value keeps a blank
// between itself and the frame or a divider, and the lodge's heading stays clear of its lift.
#include <string>
#include <vector>

#include "tests/harness/game.h"

namespace gametest {
namespace {

using skarn::testing::TestPlayer;

// The drawing characters of the frames and dividers.
bool IsFrame(std::uint32_t ch) { return ch >= 0x2500 && ch <= 0x257F; }

PlayerRecord Longest() {
  PlayerRecord p = TestPlayer({.Alias = "Annie Longname"});
  p.Weapon.WeaponName.Set("Plasma Disruptor Mk2");
  p.Armor.ArmorName.Set("Reinforced Duranium!");
  p.HasShip = 1;
  p.Ship.ShipName.Set("Wandering Star");
  p.Ship.ShipModel.Set("Galaxy Class Cruiser");
  p.Ship.ShieldPoints = -32768;
  p.Credits = -2147483647 - 1;
  p.BankCredits = -2147483647 - 1;
  p.Experience = -2147483647 - 1;
  p.HitPoints = p.MaxHitPoints = -32768;
  return p;
}

// A divider: the frame character in `column` on rows `from` to `to`, a blank either side.
struct Divider {
  int Column, From, To;
};

struct FramedScreen {
  const char* Name;
  bool Aboard;
  std::vector<std::string> Keys;  // from the main menu, each with what it waits for
  std::vector<std::string> Waits;
  int Top, Bottom;  // the frame's rows
  std::vector<Divider> Dividers;
};

class Frames : public GameTest {
 protected:
  std::unique_ptr<Terminal> Enter(const PlayerRecord& p) {
    skarn::testing::StorePlayers(dir.path(), {p});
    dir.Write("misc.dat", "2026\r\n12\r\n22\r\n");
    auto t = Caller("Ann Lee", 1, "", {{"SKARNOTH_NOW", "2026-12-22T13:40:00"}});
    PassTitle(*t);
    ToMainMenu(*t);
    return t;
  }
};

TEST_F(Frames, LabelsAndValuesKeepClearOfTheFrameAndItsDividers) {
  const std::vector<FramedScreen> screens = {
      {"status", false, {"y"}, {"[PAUSE]"}, 1, 22, {{35, 4, 13}, {45, 15, 21}}},
      {"ship statistics",
       false,
       {"d", " ", "s"},
       {"climb aboard", "Main Bridge", "[PAUSE]"},
       1,
       22,
       {{40, 7, 14}}},
  };
  for (const FramedScreen& f : screens) {
    SCOPED_TRACE(f.Name);
    auto t = Enter(Longest());
    for (std::size_t i = 0; i < f.Keys.size(); ++i) {
      t->Send(f.Keys[i]);
      ASSERT_TRUE(t->WaitFor(f.Waits[i]));
    }
    ASSERT_TRUE(t->WaitForAt(23, 1, "[PAUSE]"));
    const std::string screen = t->Screen();
    for (int row = f.Top; row <= f.Bottom; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_TRUE(IsFrame(t->At(row, 1).Ch)) << screen;
      EXPECT_TRUE(IsFrame(t->At(row, 79).Ch)) << screen;
      if (row == f.Top || row == f.Bottom || IsFrame(t->At(row, 2).Ch)) continue;  // a rule
      EXPECT_EQ(t->At(row, 2).Ch, U' ') << screen;
      EXPECT_EQ(t->At(row, 78).Ch, U' ') << screen;
    }
    for (const Divider& d : f.Dividers) {
      for (int row = d.From; row <= d.To; ++row) {
        SCOPED_TRACE("divider at column " + std::to_string(d.Column) + ", row " +
                     std::to_string(row));
        EXPECT_TRUE(IsFrame(t->At(row, d.Column).Ch)) << screen;
        EXPECT_EQ(t->At(row, d.Column - 1).Ch, U' ') << screen;
        EXPECT_EQ(t->At(row, d.Column + 1).Ch, U' ') << screen;
      }
    }
    t->HangUp();
    ASSERT_TRUE(t->WaitExitUnread());
  }
}

// The status screen's columns each pair two values of one kind a row, so no heading stands over
// one column alone: the row above the first values holds nothing but the divider.
TEST_F(Frames, TheStatusColumnsTakeNoHeadingOfTheirOwn) {
  auto t = Enter(Longest());
  t->Send("y");
  ASSERT_TRUE(t->WaitForAt(23, 1, "[PAUSE]"));
  EXPECT_EQ(t->TextAt(4, 2, 33), std::string(33, ' ')) << t->Screen();
  EXPECT_EQ(t->TextAt(4, 36, 43), std::string(43, ' ')) << t->Screen();
}

TEST_F(Frames, TheLodgeHeadingStaysClearOfTheLift) {
  auto t = Enter(TestPlayer());
  t->Send("l");
  ASSERT_TRUE(t->WaitFor("Rent a room and leave the game"));
  // The lift's frame starts at column 59 of row 3; the heading ends with a blank before it.
  ASSERT_TRUE(IsFrame(t->At(3, 59).Ch)) << t->Screen();
  EXPECT_EQ(t->TextAt(3, 57, 2), "  ") << t->Screen();
}

}  // namespace
}  // namespace gametest
