// The Latinum Lodge: vacancy, prices, the Ferrengi's free room, checking in; and the Loknar
// master's stat bars and crystals.
#include "game/city/lodge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/users.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;

// Plays scripted keys through the lodge and the Loknar master, then compares the text, the screen,
// the colours and the player's record with what is expected. Each case builds its own Lodge world,
// sets the credits, Loknars or stats it needs, and passes a key string and a location to Play. The
// text constants here are the openings or whole replies by which a test tells one outcome from
// another. Spaces in the key strings answer the pauses, so a changed pause means changed keys too.
constexpr const char* kNoVacancy =
    "  Sorry, there is no vacancy today.  You might try again tomorrow.";
constexpr const char* kTooPoor =
    "  The Ferrengi clerk notices that you are short a bit financially.  With\n"
    "a not-so-polite grin he more or less tells you to get lost.\n\n[PAUSE]";
constexpr const char* kPaidRoom =
    "  You transfer the credits to your hotel account, and the clerk rewards\n";
constexpr const char* kFreeRoom =
    "  The clerk gives you a free room key and you go up to your room.  It is \n";
constexpr const char* kBlessing =
    "  The Master closes his old eyes and raises his hands, palms up, in mid air.\n";
constexpr const char* kStatAtMost =
    "\nYou can not increase that vital stat any further.\n\n[PAUSE]";
// On the line this prompt is sent in three pieces of two colours; Text() gives it joined and
// without the colour codes.
constexpr const char* kChoose = "Choose Wisely (0 Quits) : ";

// A world on the given day of December 2026, in the evening, with a caller of the given race and
// level.
class Lodge : public GameWorld {
 public:
  // The tests use TEST and build this class themselves, so a loop can have a fresh world for each
  // day, race or level. The day matters to RentRoom, which refuses on multiples of three.
  explicit Lodge(int day, char race = 'H', int level = 1)
      : GameWorld(MakeDateTime(2026, 12, day, 21, 15)) {
    Player() = testing::TestPlayer({.Race = race, .Level = level});
  }
  GameWorld& World() { return *this; }
};

// The PC colour in effect where `text` is first sent (-1 when it never is): read from the last
// "ESC[0;...m" before it.
int ColourAt(const std::string& raw, std::string_view text) {
  const std::size_t at = raw.find(text);
  if (at == std::string::npos) return -1;
  // A search backwards from the text finds the nearest colour change before it, the one still in
  // effect when the text is sent.
  const std::size_t sgr = raw.rfind("\x1b[0;", at);
  if (sgr == std::string::npos) return -1;
  const std::size_t end = raw.find('m', sgr);
  int colour = 0;
  // Skips the four characters of "ESC[0;" and stops before the 'm'. For "ESC[0;1;33m" this leaves
  // "1;33": the 1 adds 8 and the 33 adds 6, which gives colour 14.
  std::string_view params(raw.data() + sgr + 4, end - sgr - 4);
  while (!params.empty()) {
    // The last number has no semicolon after it; taking the smaller of the two values then makes
    // semi the end of the text.
    const std::size_t semi = std::min(params.find(';'), params.size());
    const int n = std::stoi(std::string(params.substr(0, semi)));
    // ANSI and the PC number the same colours differently: red is 1 in ANSI and 4 on the PC, blue
    // is 4 and 1. The index is the ANSI number.
    constexpr int kPcOfAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (n == 1) colour += 8;
    if (n >= 30 && n <= 37) colour += kPcOfAnsi[n - 30];
    // Clamped so that after the last number the view becomes empty and ends the loop, rather than
    // being moved past its end.
    params.remove_prefix(std::min(semi + 1, params.size()));
  }
  return colour;
}

struct Shown {
  const char* Text;
  int Colour;
};

// Checks the three things a taken room may change: the credits, InLodge and QuitRequested. A
// refusal must leave all of them as they were.
void ExpectNoRoom(Lodge& l, std::int32_t credits) {
  EXPECT_EQ(l.Player().Credits, credits);
  EXPECT_EQ(l.Player().InLodge, 0);
  EXPECT_FALSE(l.S().QuitRequested);
}

// Runs both races because a Ferrengi takes another path once there is a vacancy. The 5000 credits
// rule out lack of money as the cause of the refusal.
TEST(Lodge, NoVacancyOnDaysDivisibleByThreeForAnyRace) {
  for (int day : {3, 6, 9, 12, 21, 30}) {
    for (char race : {'H', 'F'}) {
      SCOPED_TRACE(std::to_string(day) + race);
      Lodge l(day, race);
      l.Player().Credits = 5000;
      EXPECT_TRUE(l.Play(" ", RentRoom));
      const std::string text = l.Text();
      EXPECT_EQ(text, std::string("\n") + kNoVacancy + "\n\n[PAUSE]");
      ExpectNoRoom(l, 5000);
    }
  }
}

// The days avoid multiples of three. Two cases hold exactly the price, and the one with 601
// credits at level 3 pays 600 and keeps 1.
TEST(Lodge, RoomsCostTwoHundredCreditsALevel) {
  struct Case {
    int Day, Level;
    std::int32_t Credits, Price;
  } cases[] = {{31, 10, 2000, 2000}, {1, 1, 200, 200}, {22, 21, 5000, 4200}, {2, 3, 601, 600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Level);
    Lodge l(c.Day, 'H', c.Level);
    l.Player().Credits = c.Credits;
    EXPECT_TRUE(l.Play("y ", RentRoom));
    const std::string text = l.Text();
    // Found at position 0, so nothing may be sent ahead of the question. The typed small y is
    // echoed as a capital.
    EXPECT_EQ(text.find("\n\nA room costs " + std::to_string(c.Price) +
                        " credits.  Rent one? [Y/N] : Y\n\n" + kPaidRoom),
              0u);
    EXPECT_NE(text.find("not stay here too\noften.\n\n[PAUSE]"), std::string::npos);
    // "One moment..." is 13 characters long, and nothing may follow it.
    EXPECT_EQ(text.substr(text.size() - 13), "One moment...");
    EXPECT_EQ(l.Player().Credits, c.Credits - c.Price);
    EXPECT_EQ(l.Player().InLodge, 1);
    EXPECT_TRUE(l.S().QuitRequested);
  }
}

// Level 10 costs 2000, so 1999 is one credit short. The Y must be echoed before the refusal, which
// shows that the funds are looked at after the answer.
TEST(Lodge, ARoomTooDearIsRefusedAfterTheYes) {
  Lodge l(31, 'H', 10);
  l.Player().Credits = 1999;
  EXPECT_TRUE(l.Play("Y ", RentRoom));
  const std::string text = l.Text();
  EXPECT_NE(text.find(std::string("Rent one? [Y/N] : Y\n\n") + kTooPoor), std::string::npos);
  EXPECT_EQ(text.find(kPaidRoom), std::string::npos);
  ExpectNoRoom(l, 1999);
}

// The X is not an answer and is passed over; the N is. Level 5 would cost 1000 of the 3000
// credits, so only the No can stop the rental.
TEST(Lodge, SayingNoChangesNothingAndDoesNotPause) {
  for (char race : {'H', 'F'}) {
    Lodge l(4, race, 5);
    l.Player().Credits = 3000;
    EXPECT_TRUE(l.Play("XN", RentRoom));
    const std::string text = l.Text();
    EXPECT_NE(text.find("[Y/N] : N\n\n"), std::string::npos);
    EXPECT_EQ(text.find("[PAUSE]"), std::string::npos);
    ExpectNoRoom(l, 3000);
  }
}

// With 0 credits a charge of any size would be refused. Level 21 would cost another race 4200.
TEST(Lodge, AFerrengiStaysFreeAtAnyLevel) {
  for (int level : {1, 21}) {
    Lodge l(28, 'F', level);
    l.Player().Credits = 0;
    EXPECT_TRUE(l.Play("Y ", RentRoom));
    const std::string text = l.Text();
    EXPECT_EQ(
        text.find("\n\n Noticing that you are a Ferrengi, the clerk at the desk offers you "
                  "a free\nroom for the night.\n\nTake room and quit the game? [Y/N] : Y\n\n" +
                  std::string(kFreeRoom)),
        0u);
    EXPECT_NE(text.find("\nthe lodge have been known to advance a lot quicker.\n\n[PAUSE]"),
              std::string::npos);
    EXPECT_EQ(text.find("A room costs"), std::string::npos);
    EXPECT_EQ(l.Player().Credits, 0);
    EXPECT_EQ(l.Player().InLodge, 1);
    EXPECT_TRUE(l.S().QuitRequested);
  }
}

// Level 2 costs 400, which takes 1000 credits down to 600. A single prompt in the text shows the
// menu was not drawn again.
TEST(Lodge, TakingARoomClosesTheLodgeAndEndsTheScreenWithOneMoment) {
  Lodge l(31, 'H', 2);
  l.Player().Credits = 1000;
  // No Q: the lodge must close by itself once the room is taken.
  EXPECT_TRUE(l.Play("RY ", LodgeMenu));
  const std::string text = l.Text();
  EXPECT_NE(text.find("often.\n\n[PAUSE]One moment..."), std::string::npos);
  EXPECT_EQ(Count(text, "Your Command : "), 1);
  // The pause comes first, then a cleared screen with the words left alone on it.
  EXPECT_EQ(l.World().Screen().Row(1), "One moment...");
  EXPECT_EQ(l.Player().Credits, 600);
  EXPECT_EQ(l.Player().InLodge, 1);
  EXPECT_TRUE(l.S().QuitRequested);
}

// The keys x and 5 are ignored without an echo. M, ?, r and the last Q each answer a lodge prompt,
// and the first Q answers the mailbox's own, which makes five prompts. The N turns down the room.
TEST(Lodge, MenuKeysEchoAndTheMailboxComesBack) {
  Lodge l(31);
  EXPECT_TRUE(l.Play("x5MQ?rNQ", LodgeMenu));
  const std::string text = l.Text();
  EXPECT_EQ(Count(text, "Your Command : "), 5);
  EXPECT_NE(text.find("You mail box is : EMPTY\n\nYour Command : Q\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Your Command : ?\n\n"), std::string::npos);
  EXPECT_NE(text.find("Your Command : R\n\n\n\nA room costs 200"), std::string::npos);
  EXPECT_NE(text.find("Your Command : Q\n\n"), std::string::npos);
  EXPECT_EQ(text.find("Your Command : X"), std::string::npos);
  EXPECT_EQ(l.Player().InLodge, 0);
}

// The file and the memory are made to differ on purpose, so 43210 can appear in the list only if
// the player was saved before the file was read.
TEST(Lodge, ThePlayerListShowsTheCallerAsNow) {
  Lodge l(31);
  WritePlayer(l.World().Files(), 1, l.Player());  // stored with 0 experience
  l.S().CurrentRecordNumber = 1;
  l.Player().Experience = 43210;
  EXPECT_TRUE(l.Play("L Q", LodgeMenu));
  const std::string text = l.Text();
  EXPECT_NE(text.find("Player's Name     Race"), std::string::npos);
  EXPECT_NE(text.find("43210"), std::string::npos);
  // Read back from the file, so the test covers the stored record as well as what was shown.
  const auto stored = ReadPlayer(l.World().Files(), 1);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Experience, 43210);
}

TEST(LoknarMaster, WithoutLoknarsTheDoorStaysShut) {
  Lodge l(1);
  l.Player().Loknars = 0;
  EXPECT_TRUE(l.Play(" ", LoknarMaster));
  EXPECT_EQ(l.Text(),
            "  The vulcan guarding the front enterance informs you that you must have a \n"
            "Loknar crystal before you can enter this building.  This business will only\n"
            "accept Loknars as payment.  They are not interested in credits.\n\n[PAUSE]");
}

// Keeps its own list of the stats in key order, apart from the one the master uses, so a swap
// there makes this test fail.
TEST(LoknarMaster, EachKeyRaisesItsOwnStat) {
  constexpr std::uint8_t PlayerRecord::*stats[] = {
      &PlayerRecord::Strength, &PlayerRecord::Dexterity, &PlayerRecord::Agility,
      &PlayerRecord::Vitality, &PlayerRecord::Charisma,  &PlayerRecord::Intelligence};
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    Lodge l(1);
    l.Player().Loknars = 3;
    // The digit raises the stat, the space ends the pause after the blessing, and 0 leaves with
    // two crystals unspent.
    const std::string keys = std::string(1, static_cast<char>('1' + k)) + " 0";
    EXPECT_TRUE(l.Play(keys, LoknarMaster));
    // Looks at all six stats, so a key that also changed a neighbour would fail. They start at 15.
    for (int j = 0; j < 6; ++j) EXPECT_EQ(l.Player().*stats[j], j == k ? 16 : 15);
    EXPECT_EQ(l.Player().Loknars, 2);
    const std::string text = l.Text();
    EXPECT_NE(text.find(kChoose + keys.substr(0, 1) + "\n\n" + kBlessing), std::string::npos);
    EXPECT_NE(text.find("\nyou have never felt so good!\n\n[PAUSE]"), std::string::npos);
  }
}

TEST(LoknarMaster, AStatAtEighteenSpendsNothing) {
  Lodge l(1);
  l.Player().Loknars = 2;
  l.Player().Agility = 18;
  EXPECT_TRUE(l.Play("3 0", LoknarMaster));
  const std::string text = l.Text();
  EXPECT_NE(text.find(std::string(kChoose) + "3\n" + kStatAtMost), std::string::npos);
  EXPECT_EQ(text.find(kBlessing), std::string::npos);
  // The prompt is counted twice: once for the refused 3 and once more for the 0 that leaves.
  EXPECT_EQ(Count(text, kChoose), 2);
  EXPECT_EQ(l.Player().Agility, 18);
  EXPECT_EQ(l.Player().Loknars, 2);
}

// Follows the crystals down to zero. With two of them, "5 5 " raises Charisma from 15 to 17 under
// two menus and needs no 0, because the second raise closes the menu.
TEST(LoknarMaster, TheLastLoknarEndsTheVisit) {
  struct Case {
    int Loknars;
    const char* Keys;
    bool ReturnedAlone;
    int Menus, Blessings, LoknarsAfter, CharismaAfter;
  } cases[] = {
      {1, "5 ", true, 1, 1, 0, 16},   // leaves after the blessing, without a 0
      {2, "5 0", true, 2, 1, 1, 16},  // the menu shows again
      {2, "5 5 ", true, 2, 2, 0, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    Lodge l(1);
    l.Player().Loknars = static_cast<std::uint8_t>(c.Loknars);
    EXPECT_EQ(l.Play(c.Keys, LoknarMaster), c.ReturnedAlone);
    const std::string text = l.Text();
    EXPECT_EQ(Count(text, kChoose), c.Menus);
    EXPECT_EQ(Count(text, kBlessing), c.Blessings);
    EXPECT_EQ(l.Player().Loknars, c.LoknarsAfter);
    EXPECT_EQ(l.Player().Charisma, c.CharismaAfter);
  }
}

TEST(LoknarMaster, BarsAtColumnNineteenShowEachStat) {
  Lodge l(1);
  PlayerRecord& p = l.Player();
  p.Loknars = 5;
  // Takes in the edges: 0 draws no bar at all, and 18 is the longest bar. The order matches the
  // fields below.
  const int before[] = {0, 1, 9, 17, 18, 12};
  std::uint8_t* fields[] = {&p.Strength, &p.Dexterity, &p.Agility,
                            &p.Vitality, &p.Charisma,  &p.Intelligence};
  for (int i = 0; i < 6; ++i) *fields[i] = static_cast<std::uint8_t>(before[i]);
  // Vitality goes from 17 to 18 and its bar grows by one; the last screen is the one left.
  EXPECT_TRUE(l.Play("4 0", LoknarMaster));
  const testing::MiniScreen screen = l.World().Screen();
  const int after[] = {0, 1, 9, 18, 18, 12};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const auto n = static_cast<std::size_t>(after[i]);
    // Reads one cell more than the bar is long; the blank there shows that the bar stops where it
    // should.
    EXPECT_EQ(screen.At(19, 6 + i, n + 1), std::string(n, '\xB2') + " ");
    // A blank in column 18 shows that the bar does not start too early.
    EXPECT_EQ(screen.At(18, 6 + i, 1), " ");
  }
  EXPECT_EQ(screen.Row(14), std::string(kChoose) + "0");
  EXPECT_EQ(l.Player().Loknars, 4);
}

// Each case plays one path and lists pieces of text with the colour they must have. In the last
// one, 2 raises Dexterity and leaves one crystal, so the menu stays; then 1 meets a Strength of 18
// and brings the refusal.
TEST(Lodge, ColoursOfEachScreen) {
  struct Case {
    int Day, Level;
    char Race;
    std::int32_t Credits;
    const char* Keys;
    void (*Location)(Session&);
    std::uint8_t Loknars, Strength;
    std::vector<Shown> Expected;
  } cases[] = {
      {3, 1, 'H', 0, " ", RentRoom, 0, 15, {{"  Sorry, there is no vacancy", 12}, {"[PAUSE]", 15}}},
      {4,
       10,
       'H',
       1999,
       "Y ",
       RentRoom,
       0,
       15,
       {{"A room costs ", 14},
        {"2000", 15},
        {" credits.  Rent one? ", 14},
        {"Y/N", 15},
        {"] : ", 14},
        {"Y\r\n", 15},
        {"  The Ferrengi clerk notices", 12}}},
      {4,
       1,
       'F',
       0,
       "Y ",
       LodgeMenu,
       0,
       15,
       {{"Your Command : ", 15},
        {"R\r\n", 11},
        {" Noticing that you are a Ferrengi", 10},
        {"Take room and quit the game? ", 14},
        {"  The clerk gives you a free room key", 10},
        {"One moment...", 15}}},
      {4, 2, 'H', 400, "Y ", RentRoom, 0, 15, {{"  You transfer the credits", 10}}},
      {1, 1, 'H', 0, " ", LoknarMaster, 0, 15, {{"  The vulcan guarding", 12}}},
      {1,
       1,
       'H',
       0,
       "2 1 0",
       LoknarMaster,
       2,
       18,
       {{"\xB2", 14},
        {"Choose Wisely (", 10},
        {"0 Quits", 13},
        {") : ", 10},
        {"2\r\n", 15},
        {"  The Master closes his old eyes", 10},
        {"You can not increase", 12}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    Lodge l(c.Day, c.Race, c.Level);
    l.Player().Credits = c.Credits;
    l.Player().Loknars = c.Loknars;
    l.Player().Strength = c.Strength;
    // The lodge menu needs an R before the keys that answer the clerk; the other locations are
    // entered directly.
    const std::string keys = c.Location == LodgeMenu ? std::string("R") + c.Keys : c.Keys;
    l.Play(keys, c.Location);
    // Searches the raw output, where the colour codes are still present and a line ends in "\r\n",
    // not the "\n" that Text() gives.
    for (const Shown& e : c.Expected)
      EXPECT_EQ(ColourAt(l.World().Raw(), e.Text), e.Colour) << e.Text;
  }
}

}  // namespace
}  // namespace skarn
