// Mail between nodes as the callers see it: a private message written on one node and announced
// at its recipient's next login on another, and two nodes writing at the same moment.
#include "tests/harness/mail.h"

#include <memory>
#include <string>

#include "tests/harness/game.h"

namespace gametest {
namespace {

constexpr const char* kBanner = " >>YOU HAVE PERSONAL MAIL WAITING!<< ";

TEST_F(GameTest, PrivateMailFromOneNodeIsAnnouncedAtTheRecipientsNextLoginOnAnother) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  OpenMailbox(*a, "EMPTY");
  int row = a->CursorRow() - 2;
  EXPECT_EQ(a->TextAt(row, 1, 23), "You mail box is : EMPTY");
  EXPECT_EQ(a->At(row, 1).Fg, 11);
  EXPECT_EQ(a->At(row, 19).Fg, 15);
  StartMessage(*a, true, "bravo", "Meet me");
  EXPECT_EQ(a->TextAt(2, 41, 18), "Message Number : 1");
  EXPECT_EQ(a->TextAt(3, 1, 22), "Message To     : BRAVO");
  EXPECT_EQ(a->At(3, 1).Fg, 10);
  EXPECT_EQ(a->At(3, 18).Fg, 15);
  EXPECT_EQ(a->At(5, 1).Fg, 14) << "the rule";
  SaveMessage(*a, "At the bar, after the fights.", "Message Saved!");
  LeaveMailbox(*a);
  Quit(*a);
  Quit(*b);

  // Bravo comes back on another node: the banner, then the news offer.
  {
    auto t = Caller("Bob Kay", 3);
    PassTitle(*t);
    ASSERT_TRUE(t->WaitFor(kBanner));
    EXPECT_EQ(t->TextAt(1, 20, 37), kBanner);
    EXPECT_EQ(t->At(1, 21).Fg, 12);
    EXPECT_EQ(t->At(1, 21).Bg, 1);
    EXPECT_EQ(t->TextAt(3, 1, 30), " (To read or write private mai");
    ToMainMenu(*t);
    OpenMailbox(*t, "FULL");
    t->Send("r");
    ASSERT_TRUE(t->WaitFor("Read p(R)ivate Mail, or (P)ublic Messages? [R/P] :"));
    t->Send("r");
    ASSERT_TRUE(t->WaitForAt(23, 1, "[1-1], [R]eply, [Q]uit, [ENTER = Next] :"));
    EXPECT_EQ(t->TextAt(2, 1, 22), "Message From   : ALPHA");
    EXPECT_EQ(t->TextAt(4, 1, 24), "Subject        : Meet me");
    EXPECT_EQ(t->TextAt(4, 41, 24), "Message Status : Private");
    EXPECT_EQ(t->TextAt(7, 1, 29), "At the bar, after the fights.");
    t->Send("\r");
    ASSERT_TRUE(t->WaitFor("You mail box is : EMPTY"));
    LeaveMailbox(*t);
    Quit(*t);
  }
  EXPECT_EQ(Players()[1].LastPrivateRead, 1);

  // Read now: no banner at the next login.
  auto t = Caller("Bob Kay", 1);
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  EXPECT_EQ(t->RawOutput().find(kBanner), std::string::npos);
}

// Both headers promise number 1; the second to save gets 2 and is told so, and neither message
// is lost or written over.
TEST_F(GameTest, TwoNodesWritingAtOnceGetNumbersOfTheirOwn) {
  auto a = NewPlayer("Ann Lee", "Alpha", 1);
  auto b = NewPlayer("Bob Kay", "Bravo", 2);
  for (auto* t : {a.get(), b.get()}) {
    OpenMailbox(*t, "EMPTY");
    StartMessage(*t, false, "", "News");
    EXPECT_EQ(t->TextAt(2, 41, 18), "Message Number : 1");
  }
  SaveMessage(*a, "First to save.", "Message Saved!");
  EXPECT_NE(a->RawOutput().find("Message Saved!\r\n"), std::string::npos)
      << "the number shown held";
  SaveMessage(*b, "Second to save.", "Message Saved!  Message Number : 2");
  EXPECT_EQ(dir.Read("1.Msg"),
            "1\r\nU\r\n3/2/27\r\nALL\r\nALPHA\r\nNews\r\nFirst to save.\r\n\r\n");
  EXPECT_EQ(dir.Read("2.Msg"),
            "2\r\nU\r\n3/2/27\r\nALL\r\nBRAVO\r\nNews\r\nSecond to save.\r\n\r\n");
  EXPECT_EQ(dir.Read("messages.dat"), "2\r\n1\r\n");
}

}  // namespace
}  // namespace gametest
