// The one menu loop: which keys it takes, when it looks for pages, how a handler closes it, the
// run-once pass of the main menu, and the hidden letters it passes on.
#include "game/core/menu.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "common/console.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;

void DrawMarker(Session& s) { s.Line.Write("[menu]"); }
void ShowPageMarker(Session& s) { s.Line.Write("[page]"); }
void AddCredit(Session& s) { ++s.CurrentPlayer.Credits; }
void AddTenThousand(Session& s) { s.CurrentPlayer.Credits += 10000; }

// Pays a hundred and closes the menu once the caller holds three hundred.
MenuResult PayUntilRich(Session& s) {
  s.CurrentPlayer.Credits += 100;
  return s.CurrentPlayer.Credits >= 300 ? MenuResult::Close : MenuResult::Stay;
}

constexpr MenuCommand kCommands[] = {{'?'}, {'A', AddCredit}, {'P', PayUntilRich}, {'Q', Leave}};

Menu TestMenu() { return {.Draw = DrawMarker, .Commands = kCommands}; }

TEST(Menu, TakesOnlyItsTableKeysInEitherCaseAndEchoesThem) {
  GameWorld w;
  EXPECT_TRUE(w.Play("xa7A?q", [](Session& s) { RunMenu(s, TestMenu()); }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 102);
  EXPECT_EQ(w.Text(), "[menu]A\n[menu]A\n[menu]?\n[menu]Q\n");
}

TEST(Menu, AHandlerCanCloseIt) {
  GameWorld w;
  // The second P reaches three hundred: the menu closes without a Q.
  EXPECT_TRUE(w.Play("PP", [](Session& s) { RunMenu(s, TestMenu()); }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 300);
  EXPECT_EQ(Count(w.Text(), "[menu]"), 2);
}

TEST(Menu, RunOnceTakesOneKeyWhateverItsHandlerSays) {
  GameWorld w;
  EXPECT_TRUE(w.Play("AA", [](Session& s) {
    Menu once = TestMenu();
    once.Once = true;
    RunMenu(s, once);
  }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 101);
  EXPECT_EQ(w.Text(), "[menu]A\n");
}

TEST(Menu, TheUsualLookIsThePictureItsFiguresThePromptAndTheEcho) {
  GameWorld w;
  w.Files().ReplaceFile(kScreenFile, std::string("dOther\r\neThe picture\r\nfMore\r\n"));
  EXPECT_TRUE(w.Play("q", [](Session& s) {
    RunMenu(s, {.Section = 'e',
                .Figures = DrawMarker,
                .Prompt = "Pick : ",
                .BlankLinesAfterEcho = 2,
                .Commands = kCommands});
  }));
  EXPECT_EQ(w.Text(), "The picture\n[menu]Pick : Q\n\n\n");
}

// B is on the menu only while the caller holds less than 102 credits.
bool UnderTheLimit(const Session& s) { return s.CurrentPlayer.Credits < 102; }

constexpr MenuCommand kLimitedCommands[] = {{'B', AddCredit, UnderTheLimit}, {'Q', Leave}};

TEST(Menu, AKeyShownOnlyInSomeStatesIsReadOnlyInThem) {
  GameWorld w;
  EXPECT_TRUE(w.Play(
      "bBBq", [](Session& s) { RunMenu(s, {.Draw = DrawMarker, .Commands = kLimitedCommands}); }));
  // The third B comes after the limit: ignored without an echo, like any key off the menu.
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 102);
  EXPECT_EQ(w.Text(), "[menu]B\n[menu]B\n[menu]Q\n");
}

struct PageCase {
  const char* Name;
  PageCheck Pages;
  int PagesLookedFor;
};

class MenuPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(MenuPages, AreLookedForWhereTheMenuSays) {
  GameWorld w;
  w.S().ShowIncomingPage = ShowPageMarker;
  const PageCheck pages = GetParam().Pages;
  EXPECT_TRUE(w.Play("A?Q", [pages](Session& s) {
    Menu menu = TestMenu();
    menu.Pages = pages;
    RunMenu(s, menu);
  }));
  const std::string text = w.Text();
  EXPECT_EQ(Count(text, "[page]"), GetParam().PagesLookedFor);
  EXPECT_EQ(Count(text, "[menu]"), 3);
  // A page is shown before the menu is drawn, never between the draw and the key.
  EXPECT_EQ(Count(text, "[menu][page]"), 0);
}

constexpr PageCase kPageCases[] = {
    {"BeforeEachDraw", PageCheck::BeforeEachDraw, 3},
    {"OnEntry", PageCheck::OnEntry, 1},
    {"Never", PageCheck::Never, 0},
};

INSTANTIATE_TEST_SUITE_P(Checks, MenuPages, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& tested) {
                           return std::string(tested.param.Name);
                         });

constexpr char kXzj[] = {'X', 'Z', 'J'};
constexpr char kAzj[] = {'A', 'Z', 'J'};  // A is also a key of the menu

Menu HiddenMenu(std::span<const char> letters) {
  Menu menu = TestMenu();
  menu.Hidden = {letters, AddTenThousand};
  return menu;
}

TEST(Menu, HiddenLettersCountOutsideTheKeysAcrossRedrawsAndAreNeverEchoed) {
  GameWorld w;
  EXPECT_TRUE(w.Play("xZ?bjQ", [](Session& s) { RunMenu(s, HiddenMenu(kXzj)); }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100 + 10000);
  EXPECT_EQ(w.Text(), "[menu]?\n[menu]Q\n");
}

TEST(Menu, AHiddenLetterThatIsAMenuKeyIsTheMenus) {
  GameWorld w;
  EXPECT_TRUE(w.Play("AZJQ", [](Session& s) { RunMenu(s, HiddenMenu(kAzj)); }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 101);
}

TEST(Menu, AHiddenSequenceTakesEffectAtItsLastLetter) {
  GameWorld w;
  // The caller is gone before any menu key: the gift is already in the record the exit saves.
  EXPECT_FALSE(w.Play("XZJ", [](Session& s) { RunMenu(s, HiddenMenu(kXzj)); }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 100 + 10000);
}

std::string_view CreditsLabel(const Session& s) {
  return s.CurrentPlayer.Credits > 100 ? "Spend" : "Save";
}
bool Poor(const Session& s) { return s.CurrentPlayer.Credits < 102; }

// Lines drawn from the table: in its order, a label that depends on the state, a line shown only
// in some states, and no line for a key without a label.
constexpr MenuCommand kListed[] = {{'A', AddCredit, {"Add"}},
                                   {'C', AddCredit, {.TextOf = CreditsLabel}},
                                   {'P', PayUntilRich, {.Text = "Pay", .Shown = Poor}},
                                   {'?'},
                                   {'Q', Leave, {"Quit"}}};

void DrawListed(Session& s) {
  ForEachShownLine<Session>(s, kListed, [&](char key, std::string_view label) {
    s.Line.Write(std::string(1, key) + "=" + std::string(label) + " ");
  });
}

TEST(Menu, ATableDrawsItsLinesAndALineHiddenNowStillAnswersItsKey) {
  GameWorld w;
  EXPECT_TRUE(w.Play("AAPQ", [](Session& s) {
    RunMenu(s, {.Draw = DrawListed, .EchoKey = false, .Commands = kListed});
  }));
  EXPECT_EQ(static_cast<int>(w.Player().Credits), 202);
  EXPECT_EQ(w.Text(),
            "A=Add C=Save P=Pay Q=Quit "
            "A=Add C=Spend P=Pay Q=Quit "
            "A=Add C=Spend Q=Quit "
            "A=Add C=Spend Q=Quit ");
}

}  // namespace
}  // namespace skarn
