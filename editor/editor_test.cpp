#include "editor/editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/clock.h"
#include "common/records.h"
#include "common/settings.h"
#include "common/slots.h"
#include "common/testing/records.h"
#include "common/users.h"
#include "door/testing/caller_line.h"
#include "door/testing/temp_dir.h"
#include "door/testing/text.h"
#include "editor/testing/fixture.h"

namespace skarn::editor {
namespace {

using door::testing::CaseName;
using door::testing::PlainText;

using Fixture = EditorFixture;

// --- main menu -------------------------------------------------------------------------------

struct MenuCase {
  std::string Name;
  std::string Keys;      // ending on the key that chooses
  std::string After;     // leaves the editor chosen and quits the menu
  std::string Expected;  // what the chosen row shows; empty for the quit row
};

class MainMenuRows : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MainMenuRows, EnterRunsTheMarkedRowAndTheMarkerStopsAtRowsNineAndTwelve) {
  Fixture f;
  const MenuCase& c = GetParam();
  const std::string out = f.Run(c.Keys + c.After, MainMenu);
  if (c.Expected.empty()) {
    EXPECT_EQ(out.find("ZYR PREFERENCE EDITOR"), std::string::npos);
    EXPECT_EQ(out.find("NO USER RECORDS"), std::string::npos);
    EXPECT_EQ(out.find("TRIVIA.DAT"), std::string::npos);
  } else {
    EXPECT_NE(out.find(c.Expected), std::string::npos) << out;
  }
}

const std::string kPrefs = " ZYR PREFERENCE EDITOR ";
const std::string kUsers = "THERE ARE NO USER RECORDS IN THE GAME YET!";
const std::string kTrivia = "Unable to locate TRIVIA.DAT file.  Can not run trivia editor.";

INSTANTIATE_TEST_SUITE_P(
    Editor, MainMenuRows,
    ::testing::Values(MenuCase{"EnterOnRow9", "\r", "QNq", kPrefs},
                      MenuCase{"EnterOnRow10", "2\r", " q", kUsers},
                      MenuCase{"EnterOnRow11", "22\r", " q", kTrivia},
                      MenuCase{"EnterOnRow12Quits", "222\r", "", ""},
                      MenuCase{"DownStopsAtRow12", "2222222\r", "", ""},
                      MenuCase{"UpStopsAtRow9", "888\r", "QNq", kPrefs},
                      MenuCase{"DownDownUp", "228\r", " q", kUsers},
                      MenuCase{"ArrowDown", "\x1b[B\r", " q", kUsers},
                      MenuCase{"ArrowDownThenUp", "\x1b[B\x1b[B\x1b[A\r", " q", kUsers},
                      MenuCase{"LetterC", "c", "QNq", kPrefs},
                      MenuCase{"LetterU", "U", " q", kUsers},
                      MenuCase{"LetterT", "t", " q", kTrivia}, MenuCase{"LetterQ", "q", "", ""}),
    [](const auto& c) { return c.param.Name; });

// --- notices -------------------------------------------------------------------------------

struct WrapCase {
  std::string Name;
  std::string Text;
  std::vector<std::string> Lines;  // at a width of 10
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksBetweenWords) {
  EXPECT_EQ(WrapWords(GetParam().Text, 10), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, Wrapping,
    ::testing::Values(WrapCase{"BreaksAtABlank", "Not deleted", {"Not", "deleted"}},
                      WrapCase{"ExactlyTheWidth", "abcde fghi", {"abcde fghi"}},
                      WrapCase{"BlanksInsideALineStay", "Ok.  Yes", {"Ok.  Yes"}},
                      WrapCase{"BlanksAtABreakGo", "Done now.  Not", {"Done now.", "Not"}},
                      WrapCase{
                          "AWordLongerThanALineIsCut", "abcdefghijklm x", {"abcdefghij", "klm x"}},
                      WrapCase{"ALineEndBreaks", "one\ntwo", {"one", "two"}},
                      WrapCase{"Empty", "", {""}}),
    [](const auto& c) { return c.param.Name; });

// --- user editor: one field at a time --------------------------------------------------------

struct FieldCase {
  std::string Name;
  std::string Keys;     // the field's key and the answer, up to the Enter
  std::string Message;  // empty: none
  std::function<long long(const PlayerRecord&)> Field;
  long long Stored;
};

class UserFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(UserFields, EachFieldKeepsItsRangeAndSaysWhy) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::TestPlayer()});
  const FieldCase& c = GetParam();
  // A message waits for a key; without one the blank is an ignored command.
  const std::string out = f.Run(c.Keys + " 4", UserEditor);
  if (!c.Message.empty()) {
    EXPECT_NE(out.find(c.Message), std::string::npos) << out;
  } else {
    for (const char* m : {"Unable", "too small", "too large", "could not", "exceeds"})
      EXPECT_EQ(out.find(m), std::string::npos) << m;
  }
  ASSERT_EQ(f.Players().size(), 1u);
  EXPECT_EQ(c.Field(f.Players()[0]), c.Stored);
}

long long StrengthOf(const PlayerRecord& p) { return p.Strength; }
long long LevelOf(const PlayerRecord& p) { return p.Level; }
long long PlanetOf(const PlayerRecord& p) { return p.Planet; }
long long ExperienceOf(const PlayerRecord& p) { return p.Experience; }
long long CreditsOf(const PlayerRecord& p) { return p.Credits; }
long long BankOf(const PlayerRecord& p) { return p.BankCredits; }
long long LoknarsOf(const PlayerRecord& p) { return p.Loknars; }
long long DaysOf(const PlayerRecord& p) { return p.DaysSincePlayed; }
long long PrivateOf(const PlayerRecord& p) { return p.LastPrivateRead; }
long long HitPointsOf(const PlayerRecord& p) { return p.HitPoints; }
long long MaxHitPointsOf(const PlayerRecord& p) { return p.MaxHitPoints; }
long long PlayerFightsOf(const PlayerRecord& p) { return p.PlayerFightsLeft; }
long long StreetFightsOf(const PlayerRecord& p) { return p.StreetFightsLeft; }

const long long kStrength = testing::TestPlayer().Strength;

INSTANTIATE_TEST_SUITE_P(
    Editor, UserFields,
    ::testing::Values(
        FieldCase{"StrengthZeroIsTooSmall", "g0\r", "That number is too small.", StrengthOf,
                  kStrength},
        FieldCase{"StrengthNineteenIsTooLarge", "g19\r", "That number is too large.", StrengthOf,
                  kStrength},
        FieldCase{"StrengthEighteen", "g18\r", "", StrengthOf, 18},
        FieldCase{"StrengthWithLeadingBlank", "g 7\r", "", StrengthOf, 7},
        FieldCase{"StrengthNotANumber", "gx\r", "Unable to interpret that.  Please try again.",
                  StrengthOf, kStrength},
        FieldCase{"StrengthEmptySaysNothing", "g\r", "", StrengthOf, kStrength},
        FieldCase{"LevelTwentyTwoIsTooLarge", "n22\r", "That number is too large.", LevelOf, 1},
        FieldCase{"LevelTwentyOne", "n21\r", "", LevelOf, 21},
        FieldCase{"PlanetTwentyOneIsTooLarge", "t21\r", "That number is too large.", PlanetOf, 1},
        FieldCase{"PlanetTwenty", "t20\r", "", PlanetOf, 20},
        FieldCase{"NegativeExperienceIsZero", "m-5\r", "", ExperienceOf, 0},
        FieldCase{"ExperienceNotANumber", "m5x\r", "Unable to interpret.  Please try again.",
                  ExperienceOf, 0},
        FieldCase{"CreditsNineDigits", "o123456789\r", "", CreditsOf, 123456789},
        FieldCase{"NegativeCreditsAreZero", "o-1\r", "", CreditsOf, 0},
        FieldCase{"NegativeBankIsZero", "p-40\r", "", BankOf, 0},
        FieldCase{"NegativeLoknarsAreZero", "q-3\r", "", LoknarsOf, 0},
        FieldCase{"LoknarsNotANumber", "qz\r", "Unable to interpret that.  Please try again.",
                  LoknarsOf, 0},
        FieldCase{"NegativeDaysAreZero", "r-3\r", "", DaysOf, 0},
        FieldCase{"NegativeMessageNumberIsZero", "u-1\r", "", PrivateOf, 0},
        FieldCase{"HitPointsAboveMaximum", "e51\r",
                  "That number exceeds the maximum hitpoints for this character!", HitPointsOf, 50},
        FieldCase{"NegativeHitPoints", "e-1\r",
                  "Your answer could not be interpreted.  Please try again.", HitPointsOf, 50},
        FieldCase{"HitPointsAtMaximum", "e50\r", "", HitPointsOf, 50},
        FieldCase{"LowerMaximumLowersHitPoints", "f20\r", "", HitPointsOf, 20},
        FieldCase{"LowerMaximumIsStored", "f20\r", "", MaxHitPointsOf, 20},
        FieldCase{"PlayerFightsTakeOneDigit", "3p12\rq", "", PlayerFightsOf, 1},
        FieldCase{"StreetFightsNegativeIsZero", "3f-5\rq", "", StreetFightsOf, 0},
        FieldCase{"StreetFightsNotANumber", "3fx\r q",
                  "Unable to interpret your request.  Please try again.", StreetFightsOf,
                  testing::TestPlayer().StreetFightsLeft}),
    [](const auto& c) { return c.param.Name; });

// A script that leaves the extra options again after a message.
TEST(UserEditor, ExtraOptionsMessageReturnsToItsOwnScreen) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::TestPlayer()});
  const std::string out = f.Run("3jx\r q4", UserEditor);
  EXPECT_NE(out.find("Unable to interpret your request.  Please try again."), std::string::npos);
  EXPECT_EQ(f.Players()[0].JumpsLeft, testing::TestPlayer().JumpsLeft);
}

struct TextCase {
  std::string Name;
  std::string Keys;
  std::string Message;
  std::string First, Alias;  // stored afterwards
  std::string Last = "Last";
};

class UserTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(UserTexts, NamesAndAliases) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::NumberedPlayer(1), testing::NumberedPlayer(2)});
  const TextCase& c = GetParam();
  const std::string out = f.Run(c.Keys + " 4", UserEditor);
  if (!c.Message.empty()) {
    EXPECT_NE(out.find(c.Message), std::string::npos) << out;
  }
  EXPECT_EQ(f.Players()[0].FirstName.Str(), c.First);
  EXPECT_EQ(f.Players()[0].Alias.Str(), c.Alias);
  EXPECT_EQ(f.Players()[0].LastName.Str(), c.Last);
  EXPECT_EQ(f.Players()[1].Alias.Str(), "Player2");
  EXPECT_EQ(f.Players()[1].FirstName.Str(), "First2");
}

INSTANTIATE_TEST_SUITE_P(
    Editor, UserTexts,
    ::testing::Values(
        // Logins match the names exactly as the drop file has them: kept as typed.
        TextCase{"FirstNameKeptAsTypedWithoutSurroundingBlanks", "a  jo ann \r", "", "jo ann",
                 "Player1"},
        TextCase{"LastNameKeptAsTyped", "b van Dyke\r", "", "First1", "Player1", "van Dyke"},
        TextCase{"FirstNameOfNoLettersChangesNothing", "a 12\r", "", "First1", "Player1"},
        TextCase{"NamesOfAnotherPlayerAreRefused", "aFirst2\r",
                 "Another player already has that first and last name.", "First1", "Player1"},
        TextCase{"NamesOfAnotherPlayerInOtherCaseAreAnotherCaller", "aFIRST2\r", "", "FIRST2",
                 "Player1"},
        TextCase{"AliasLosesLeadingDigitAndTakesCapital", "c9bOB\r", "", "First1", "BOB"},
        TextCase{"AliasLowerFirstLetter", "c7zed x\r", "", "First1", "Zed x"},
        TextCase{"AliasOfAnotherPlayerInOtherCase", "cpLAYER2\r",
                 "That alias is already in use by another player.", "First1", "Player1"},
        TextCase{"OwnAliasInOtherCaseChangesNothing", "cPLAYER1\r", "", "First1", "Player1"}),
    [](const auto& c) { return c.param.Name; });

// --- user editor: browsing and deleting ------------------------------------------------------

struct BrowseCase {
  std::string Name;
  std::string Keys;
  std::string Expected;
};

class UserBrowsing : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(UserBrowsing, ThreeRecords) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(3));
  const std::string out = f.Run(GetParam().Keys + " 4", UserEditor);
  EXPECT_NE(out.find(GetParam().Expected), std::string::npos) << out;
  EXPECT_EQ(f.Players().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, UserBrowsing,
    ::testing::Values(
        BrowseCase{"NextOnTheLast", "...", "YOU ARE AT THE LAST RECORD ALREADY"},
        BrowseCase{"PreviousOnTheFirst", ",", "YOU ARE AT THE FIRST RECORD ALREADY"},
        BrowseCase{"JumpToZero", "10\r", "That is not a valid jump request.  Please try again."},
        BrowseCase{"JumpToMinusTwo", "1-2\r",
                   "That is not a valid jump request.  Please try again."},
        BrowseCase{"JumpToNothing", "1\r", "That is not a valid jump request.  Please try again."},
        BrowseCase{"JumpPastTheEnd", "14\r", "There are not that many records presently."},
        BrowseCase{"JumpToThree", "13\r", " USER RECORD 3 of 3 "},
        BrowseCase{"NextShowsRecordTwo", ".", " USER RECORD 2 of 3 "}),
    [](const auto& c) { return c.param.Name; });

TEST(UserEditor, DeletingRecordTwoOfThreeShowsTheFormerThird) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(3));
  const std::string out = f.Run(".2y4", UserEditor);
  ASSERT_EQ(f.Players().size(), 2u);
  EXPECT_EQ(f.Players()[0].Alias.Str(), "Player1");
  EXPECT_EQ(f.Players()[1].Alias.Str(), "Player3");
  const auto working = out.find("WORKING...");
  ASSERT_NE(working, std::string::npos);
  EXPECT_NE(out.find(" USER RECORD 2 of 2 ", working), std::string::npos);
  EXPECT_NE(out.find("Player3", working), std::string::npos);
  EXPECT_FALSE(f.files.Exists("tempuser.dat"));
}

TEST(UserEditor, DeletingTheLastOfThreeShowsTheNewLast) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(3));
  const std::string out = f.Run("13\r2y4", UserEditor);
  ASSERT_EQ(f.Players().size(), 2u);
  EXPECT_NE(out.find(" USER RECORD 2 of 2 ", out.find("WORKING...")), std::string::npos);
}

TEST(UserEditor, AnsweringNoDeletesNothing) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(3));
  f.Run("2n4", UserEditor);
  EXPECT_EQ(f.Players().size(), 3u);
}

TEST(UserEditor, DeletingTheOnlyRecordLeavesNoPlayers) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::TestPlayer()});
  std::size_t left = 99;
  const std::string out = f.Run("2y ", [&](Editor& e) {
    UserEditor(e);
    left = f.Players().size();
    UserEditor(e);  // the next visit
  });
  const auto warning =
      out.find("WARNING! DELETION OF FINAL RECORD EXITS USER EDITOR!  PROCEED? [Y/N] : ");
  ASSERT_NE(warning, std::string::npos);
  EXPECT_EQ(left, 0u);
  EXPECT_NE(out.find("THERE ARE NO USER RECORDS IN THE GAME YET!", warning), std::string::npos);
}

// A record whose game runs: every command that would change it is refused before it asks, and
// the record stays as it was, byte for byte. The slot's hold decides, whatever Online says.
struct PlayingCase {
  std::string Name;
  std::string Keys;  // the command and whatever it would ask for, then the key for the pause
  bool OnlineByte;
};

class PlayingRecord : public ::testing::TestWithParam<PlayingCase> {};

TEST_P(PlayingRecord, IsShownReadOnlyAndNothingChangesIt) {
  Fixture f;
  std::vector<PlayerRecord> players = testing::NumberedPlayers(2);
  players[0].Online = GetParam().OnlineByte ? 1 : 0;
  players[0].PageCode = 4;
  testing::StorePlayers(f.files, players);
  const std::string before = *f.files.ReadFile(UsersFileName);
  const auto hold = f.files.ClaimPresence(4, 3);  // the node that plays them
  ASSERT_TRUE(hold);
  const std::string out = f.Run(GetParam().Keys + "4", UserEditor);
  EXPECT_NE(out.find("  This player is playing on node 3 now: the record is shown read-only."),
            std::string::npos)
      << out;
  const auto refused = out.find("This player is playing on node 3 now\n");
  EXPECT_NE(refused, std::string::npos) << out;
  for (const char* question : {"for no change", "Enter ", "Y/N", "M/F", "H/K/C/R/F/V"})
    EXPECT_EQ(out.find(question), std::string::npos) << "nothing was asked\n" << out;
  EXPECT_EQ(*f.files.ReadFile(UsersFileName), before);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, PlayingRecord,
    ::testing::Values(PlayingCase{"FirstName", "a ", true}, PlayingCase{"LastName", "b ", true},
                      PlayingCase{"Alias", "c ", true}, PlayingCase{"Sex", "d ", true},
                      PlayingCase{"Strength", "g ", true}, PlayingCase{"Credits", "o ", true},
                      PlayingCase{"Race", "s ", true}, PlayingCase{"Lodge", "x ", true},
                      PlayingCase{"Expert", "! ", true}, PlayingCase{"Offline", "$ ", true},
                      PlayingCase{"Delete", "2 ", true},
                      PlayingCase{"DeleteAfterOfflineMark", "2 ", false},
                      PlayingCase{"AliasAfterOfflineMark", "c ", false},
                      PlayingCase{"ExtraStreetFights", "3f q", true},
                      PlayingCase{"ExtraJumps", "3j q", true}),
    [](const auto& c) { return c.param.Name; });

// A player away from the game whom another node is fighting: that node writes the outcome to the
// record it finds by the character's names when the fight ends, so nothing here changes or
// deletes it meanwhile.
struct FoughtCase {
  std::string Name;
  std::string Keys;  // the command, then the key for the pause
};

class FoughtRecord : public ::testing::TestWithParam<FoughtCase> {};

TEST_P(FoughtRecord, IsLeftAloneForTheFight) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(2));
  const std::string before = *f.files.ReadFile(UsersFileName);
  const auto fight = f.files.ClaimHold(CharacterHoldName("First1", "Last"));
  ASSERT_TRUE(fight);
  const std::string out = f.Run(GetParam().Keys + "4", UserEditor);
  EXPECT_NE(out.find("Another player is fighting this character right now."), std::string::npos)
      << out;
  EXPECT_EQ(*f.files.ReadFile(UsersFileName), before);
}

INSTANTIATE_TEST_SUITE_P(Editor, FoughtRecord,
                         ::testing::Values(FoughtCase{"FirstName", "a "},
                                           FoughtCase{"LastName", "b "},
                                           FoughtCase{"Strength", "g "},
                                           FoughtCase{"Delete", "2 "}),
                         [](const auto& c) { return c.param.Name; });

TEST(UserEditor, AStaleOnlineMarkDoesNotStopADeletion) {
  Fixture f;
  std::vector<PlayerRecord> players = testing::NumberedPlayers(2);
  players[0].Online = 1;
  players[0].PageCode = 4;  // no running game holds slot 4
  testing::StorePlayers(f.files, players);
  const std::string out = f.Run("2y4", UserEditor);
  EXPECT_EQ(out.find("This player is playing on node"), std::string::npos)
      << "no game holds its slot";
  ASSERT_EQ(f.Players().size(), 1u);
  EXPECT_EQ(f.Players()[0].Alias.Str(), "Player2");
}

TEST(UserEditor, ADamagedFileIsReportedBeforeAnythingIsWritten) {
  Fixture f;
  testing::StorePlayers(f.files, testing::NumberedPlayers(2));
  f.files.Append(UsersFileName, "cut");
  const std::string before = *f.files.ReadFile(UsersFileName);
  const std::string out = f.Run(" 4", UserEditor);
  EXPECT_NE(out.find("users.dat is damaged: it ends in 3 bytes of a cut-off record."),
            std::string::npos);
  EXPECT_EQ(*f.files.ReadFile(UsersFileName), before);
}

TEST(UserEditor, AChangeKeepsWhatAGameNodeSavedMeanwhile) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::TestPlayer()});
  // The node's save lands while the sysop looks at the record screen; the editor's change is
  // made to the record as it is on disk then.
  std::thread node([&] {
    std::string seen;
    while (seen.find("Quit ") == std::string::npos) seen += f.caller.Received();
    PlayerRecord p = testing::TestPlayer();
    p.Experience = 777;
    (void)SavePlayer(f.files, 1, p);
    f.caller.Type("o500\r4");
    f.caller.EndKeys();
  });
  try {
    UserEditor(f.e);
  } catch (const door::SessionEnded&) {
    ADD_FAILURE() << "the editor wanted more keys";
  }
  node.join();
  EXPECT_EQ(f.Players()[0].Credits, 500);
  EXPECT_EQ(f.Players()[0].Experience, 777);
}

// Two records of the same names (an older editor let a sysop give them), and a record in front
// of them deleted from a second editor while this one shows Bobby: the change still goes to
// Bobby, found by his alias, and the screen stays on him.
TEST(UserEditor, AMovedRecordIsFoundAgainByItsAlias) {
  Fixture f;
  testing::StorePlayers(
      f.files, {testing::NumberedPlayer(1),
                testing::TestPlayer({.First = "John", .Last = "Smith", .Alias = "Johnny"}),
                testing::TestPlayer({.First = "John", .Last = "Smith", .Alias = "Bobby"})});
  std::thread other([&] {
    std::string seen;
    while (seen.find(" USER RECORD 3 of 3 ") == std::string::npos) seen += f.caller.Received();
    (void)CompactPlayers(f.files, f.clock, [](const PlayerRecord&, int n) { return n != 1; });
    f.caller.Type("g12\r4");
    f.caller.EndKeys();
  });
  f.caller.Type("13\r");
  try {
    UserEditor(f.e);
  } catch (const door::SessionEnded&) {
    ADD_FAILURE() << "the editor wanted more keys";
  }
  other.join();
  f.e.Line.Flush();
  const std::string out = PlainText(f.caller.Received());
  EXPECT_EQ(out.find("Johnny"), std::string::npos) << "the screen stayed on Bobby\n" << out;
  EXPECT_NE(out.find(" USER RECORD 2 of 2 "), std::string::npos) << out;
  const std::vector<PlayerRecord> p = f.Players();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].Strength, testing::TestPlayer().Strength);
  EXPECT_EQ(p[1].Alias.Str(), "Bobby");
  EXPECT_EQ(p[1].Strength, 12);
}

TEST(UserEditor, ShipFlagsFollowTheLodgeAndOrbit) {
  Fixture f;
  PlayerRecord p = testing::TestPlayer();
  p.HasShip = 1;
  p.InStarship = 1;
  p.Ship.Orbiting = 1;
  testing::StorePlayers(f.files, {p});
  PlayerRecord inLodge{};
  f.Run("xy4yy4", [&](Editor& e) {
    UserEditor(e);
    inLodge = f.Players()[0];
    UserEditor(e);
  });
  EXPECT_TRUE(inLodge.InLodge && !inLodge.InStarship && !inLodge.Ship.Orbiting &&
              inLodge.Ship.Docked);
  const PlayerRecord s = f.Players()[0];
  EXPECT_TRUE(!s.InLodge && s.InStarship && s.Ship.Orbiting && !s.Ship.Docked);
}

TEST(UserEditor, OrbitWithoutAShipIsRefused) {
  Fixture f;
  testing::StorePlayers(f.files, {testing::TestPlayer()});
  const std::string out = f.Run("y 4", UserEditor);
  EXPECT_NE(out.find("This character does not have a ship."), std::string::npos);
  EXPECT_FALSE(f.Players()[0].InStarship);
}

}  // namespace
}  // namespace skarn::editor
