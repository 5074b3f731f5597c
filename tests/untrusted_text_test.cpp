// Another player's alias and ship name reach a PC terminal only as letters: every screen that
// shows them, walked with an alias and a ship name that hold the 8-bit escape byte (155), and the
// score bulletins the BBS shows to everyone.
#include <string>
#include <vector>

#include "tests/harness/game.h"

namespace gametest {
namespace {

using skarn::testing::TestPlayer;

const std::string kAlias =
    "Zed\x9b"
    "2J";
const std::string kShip =
    "Ray\x9b"
    "5m";

struct Step {
  std::string Keys;
  std::string Then;
};

struct Walk {
  const char* Screen;
  bool Aboard;  // the caller's ship orbits beside Zed's, so the visit starts on the bridge
  std::vector<Step> Steps;
};

class UntrustedText : public GameTest {
 protected:
  void StoreGame(bool aboard) {
    PlayerRecord ann = TestPlayer();
    PlayerRecord zed = TestPlayer({.First = "Zed", .Last = "Ray", .Alias = kAlias, .Sex = 'M'});
    zed.Experience = 500;
    // Aboard in orbit for the scanners; in the city for the attack room.
    zed.HasShip = 1;
    zed.InStarship = zed.Ship.Orbiting = aboard ? 1 : 0;
    zed.Ship.ShipName.Set(kShip);
    zed.Ship.ShipModel.Set("Cruiser");
    zed.Ship.ShieldPoints = 500;
    if (aboard) {
      ann.HasShip = ann.InStarship = ann.Ship.Orbiting = 1;
      ann.Ship.ShipName.Set("Wanderer");
      ann.Ship.ShieldPoints = 500;
    }
    skarn::testing::StorePlayers(dir.path(), {ann, zed});
    dir.Write("misc.dat", "2026\r\n12\r\n22\r\n");
    dir.Write("log.dat", "15 !" + kAlias + " is seen in the Milky Way galaxy.\r\n");
  }

  std::unique_ptr<Terminal> Enter(bool aboard) {
    auto t = Caller("Ann Lee", 1, "", {{"SKARNOTH_NOW", "2026-12-22T13:40:00"}});
    PassTitle(*t);
    if (!aboard) {
      ToMainMenu(*t);
      return t;
    }
    EXPECT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
    t->Send("c");
    EXPECT_TRUE(t->WaitFor("[PAUSE]"));
    t->Send(" ");
    EXPECT_TRUE(t->WaitFor("Your Command :"));
    return t;
  }
};

TEST_F(UntrustedText, EveryScreenWithAnotherPlayersAliasOrShipShowsItsEscapeByteAsALetter) {
  const std::vector<Walk> walks = {
      {"news at login", false, {}},
      {"attack room list",
       false,
       {{"b", "[A] The attack room"}, {"a", "[A] Attack a player"}, {"l", "Zedc2J"}}},
      {"attack choice and fight header",
       false,
       {{"b", "[A] The attack room"},
        {"a", "[A] Attack a player"},
        {"a", "player to attack :"},
        {"zed\r", "Do you mean ZEDc2J?"},
        {"y", "Opponent : Zedc2J"}}},
      {"lodge player list", false, {{"l", "Rent a room"}, {"l", "Zedc2J"}}},
      {"ship computer player list", true, {{"c", "Your Command :"}, {"l", "Zedc2J"}}},
      {"scanners", true, {{"b", "[S/P] :"}, {"s", "Rayc5m"}}},
      {"red alert choice",
       true,
       {{"r", "you wish to attack"},
        {"ray\r", "Do you mean Rayc5m?"},
        {"y", "All hands to battle stations!"}}},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.Screen);
    StoreGame(w.Aboard);
    auto t = Caller("Ann Lee", 1, "", {{"SKARNOTH_NOW", "2026-12-22T13:40:00"}});
    PassTitle(*t);
    ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
    if (w.Steps.empty()) {
      t->Send("t");
      ASSERT_TRUE(t->WaitFor("Zedc2J is seen in the Milky Way galaxy.")) << t->Screen();
    } else {
      t->Send("c");
      ASSERT_TRUE(t->WaitFor("[PAUSE]"));
      t->Send(" ");
      ASSERT_TRUE(t->WaitFor("Your Command :"));
      for (const Step& step : w.Steps) {
        t->Type(step.Keys);
        ASSERT_TRUE(t->WaitFor(step.Then)) << step.Keys << "\n" << t->Screen();
      }
    }
    EXPECT_EQ(t->RawOutput().find('\x9b'), std::string::npos);
    t->HangUp();
    ASSERT_TRUE(t->WaitExitUnread());
  }
}

TEST_F(UntrustedText, ScreensOfAnOnlinePlayerShowItsEscapeByteAsALetter) {
  auto z = Caller("Zed Ray", 2);
  PassTitle(*z);
  Create(*z, kAlias);
  ToMainMenu(*z);
  const std::vector<Walk> walks = {
      {"online list", false, {{"o", " 1. Zedc2J"}}},
      {"page choice", false, {{"t", "Page Which User? :"}, {"zed\r", "Do you mean Zedc2J?"}}},
      {"challenge choice", false, {{"i", "wish to challenge:"}, {"zed\r", "Do you mean Zedc2J?"}}},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.Screen);
    auto t = Caller("Ann Lee", 1);
    PassTitle(*t);
    if (Players().size() < 2) Create(*t, "Annie");
    ToMainMenu(*t);
    for (const Step& step : w.Steps) {
      t->Type(step.Keys);
      ASSERT_TRUE(t->WaitFor(step.Then)) << step.Keys << "\n" << t->Screen();
    }
    EXPECT_EQ(t->RawOutput().find('\x9b'), std::string::npos);
    t->HangUp();
    ASSERT_TRUE(t->WaitExitUnread());
  }
  // A page from Zed, as the page's sender line shows it.
  auto t = Caller("Ann Lee", 1);
  PassTitle(*t);
  ToMainMenu(*t);
  z->Send("t");
  ASSERT_TRUE(z->WaitFor("Page Which User? :"));
  z->Type("ann\r");
  ASSERT_TRUE(z->WaitFor("Do you mean Annie?"));
  z->Send("y");
  ASSERT_TRUE(z->WaitFor("Enter up to three lines of text"));
  z->Type("hello\r\r\r");
  ASSERT_TRUE(z->WaitFor("Your page has been sent."));
  t->Send("?");
  ASSERT_TRUE(t->WaitFor("ZEDc2J has sent you the following message:")) << t->Screen();
  EXPECT_EQ(t->RawOutput().find('\x9b'), std::string::npos);
}

TEST_F(UntrustedText, TheScoreBulletinsShowTheEscapeByteAsALetter) {
  StoreGame(false);
  auto t = Enter(false);
  Quit(*t);
  for (const char* name : {"SCORES.ANS", "SCORES.ASC"}) {
    SCOPED_TRACE(name);
    const std::string text = dir.Read(name);
    EXPECT_NE(text.find("Zedc2J        "), std::string::npos);
    EXPECT_EQ(text.find('\x9b'), std::string::npos);
  }
}

}  // namespace
}  // namespace gametest
