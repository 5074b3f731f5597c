// The mail menu as a caller meets it: the mailbox line, writing, reading with its prompts and
// jumps, damaged messages, and the automatic messages other parts post.
#include "game/multinode/mail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/messages.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;
using testing::MiniScreen;

// The caller is Annie (ANNIE in the base); today is 12/22/26. Bob, Carl and Jack Blade (alias
// Blade) play too.
class MailWorld : public GameWorld {
 public:
  MailWorld() {
    testing::StorePlayers(
        Files(), {Player(), testing::TestPlayer({.First = "Bob", .Last = "Kay", .Alias = "Bob"}),
                  testing::TestPlayer({.First = "Carl", .Last = "Orr", .Alias = "Carl"}),
                  testing::TestPlayer({.First = "Jack", .Last = "Blade", .Alias = "Blade"})});
  }
  void Index(std::int32_t highest, std::int32_t lowest) {
    Files().ReplaceFile(MessageIndexFileName, FormatMessageIndex({highest, lowest}));
  }
  void Store(const Message& m) {
    Files().ReplaceFile(std::to_string(m.Number) + ".Msg", FormatMessage(m));
  }
  // Messages 1 to n, public, subjects "Topic 1" and on; the index names them all.
  void StorePublic(int n) {
    for (int i = 1; i <= n; ++i) Store(Mail(i, 'U', "ALL", "CARL", "Topic " + std::to_string(i)));
    Index(n, 1);
  }
  std::string Disk(const std::string& name) { return Files().ReadFile(name).value_or(""); }
  // The screen as it stood right after `text` was first sent.
  MiniScreen ScreenAt(std::string_view text) const {
    const std::size_t at = Raw().find(text);
    return MiniScreen(
        std::string_view(Raw()).substr(0, at == std::string::npos ? at : at + text.size()));
  }

  static Message Mail(std::int32_t n, char status, std::string to, std::string from,
                      std::string subject, std::vector<std::string> body = {"body"}) {
    Message m;
    m.Number = n;
    m.Status = status;
    m.Date = "3/7/96";
    m.To = std::move(to);
    m.From = std::move(from);
    m.Subject = std::move(subject);
    m.Body = std::move(body);
    return m;
  }
};

// The subjects of the messages shown, in the order shown.
std::vector<std::string> SubjectsShown(const std::string& text) {
  constexpr std::string_view kLabel = "Subject        : ";
  std::vector<std::string> out;
  for (std::size_t at = text.find(kLabel); at != std::string::npos;
       at = text.find(kLabel, at + 1)) {
    const std::size_t from = at + kLabel.size();
    out.push_back(text.substr(from, text.find("Message Status", from) - from));
  }
  return out;
}

TEST(Mail, ANewGameDirectoryGetsAnEmptyBaseAndNothingToRead) {
  MailWorld w;
  EXPECT_FALSE(w.Play("RR\r", MailMenu));
  EXPECT_EQ(w.Disk("messages.dat"), "0\r\n0\r\n");
  const std::string text = w.Text();
  EXPECT_EQ(Count(text, "You mail box is : EMPTY\n\nYour Command : "), 2);
  EXPECT_NE(text.find("Your Command : R\n\nRead p(R)ivate Mail, or (P)ublic Messages? [R/P] : "
                      "R\n\nChecking...\n\nThere are no new messages for you to read.\n\n"
                      "Hit [ENTER] to exit or [0-0] to jump to that message : \n"),
            std::string::npos)
      << text;
}

TEST(Mail, TheFirstMessageSavedIsNumberOneAndStoredAsTyped) {
  MailWorld w;
  EXPECT_TRUE(w.Play("WYbob\rHello there\rLine one\r\rS Q", MailMenu));
  EXPECT_EQ(w.Disk("1.Msg"),
            "1\r\nR\r\n12/22/26\r\nBOB\r\nANNIE\r\nHello there\r\nLine one\r\n\r\n");
  EXPECT_EQ(w.Disk("messages.dat"), "1\r\n1\r\n");
  const std::string text = w.Text();
  EXPECT_NE(text.find("Your Command : W\n\nIs this message private? [Y/N] : Y\n\n"),
            std::string::npos);
  const MiniScreen asked = w.ScreenAt("Hello there");
  EXPECT_EQ(asked.Row(1), "Message To : bob");
  EXPECT_EQ(asked.Row(2), "Subject    : Hello there");
  const MiniScreen screen = w.ScreenAt("[PAUSE]");
  EXPECT_EQ(screen.Row(1), "");
  EXPECT_EQ(screen.At(1, 2, 40), std::string("Message From   : ANNIE").append(18, ' '));
  EXPECT_EQ(screen.At(41, 2, 18), "Message Number : 1");
  EXPECT_EQ(screen.At(1, 3, 20), "Message To     : BOB");
  EXPECT_EQ(screen.At(41, 3, 25), "Message Date   : 12/22/26");
  EXPECT_EQ(screen.At(1, 4, 28), "Subject        : Hello there");
  EXPECT_EQ(screen.At(41, 4, 24), "Message Status : Private");
  std::string rule;
  for (int i = 0; i < 79; ++i) rule += i % 2 ? '-' : '=';
  EXPECT_EQ(screen.Row(5), rule);
  EXPECT_EQ(screen.Row(6), "");
  EXPECT_EQ(screen.Row(7), "Line one");
  EXPECT_EQ(screen.Row(9), "(C)ontinue, (A)bort, (S)ave :");
  EXPECT_EQ(screen.Row(10), "Message Saved!");
  EXPECT_EQ(screen.Row(11), "");
}

TEST(Mail, AMessageToALowerCaseAliasIsFoundByThatPlayer) {
  MailWorld w;
  EXPECT_TRUE(
      w.Play("WYbob\rHi\rsee you\r\rS Q"
             "RR\rQ",
             [](Session& s) {
               MailMenu(s);
               s.CurrentPlayer = testing::TestPlayer({.First = "Bob", .Alias = "Bob"});
               MailMenu(s);
             }));
  const std::string text = w.Text();
  EXPECT_EQ(Count(text, "You mail box is : FULL"), 1) << text;
  EXPECT_EQ(SubjectsShown(text), (std::vector<std::string>{"Hi", "Hi"}));
  EXPECT_NE(text.find("\nsee you\n"), std::string::npos);
  EXPECT_EQ(w.Player().LastPrivateRead, 1);
  EXPECT_EQ(w.Player().MailWaiting, 0);
}

struct BoxCase {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;  // name, contents
  std::int32_t Highest;
  std::int32_t LastPrivateRead;
  bool Full;
};

class Mailbox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Mailbox, IsFullOnlyForUnreadMailToTheCaller) {
  const BoxCase& c = GetParam();
  MailWorld w;
  w.Index(c.Highest, 1);
  for (const auto& [name, bytes] : c.Files) w.Files().ReplaceFile(name, bytes);
  w.Player().LastPrivateRead = c.LastPrivateRead;
  w.Player().MailWaiting = c.Full ? 0 : 1;
  CheckMailbox(w.S());
  EXPECT_EQ(w.Player().MailWaiting, c.Full ? 1 : 0);
}

std::string MailBytes(std::int32_t n, char status, const std::string& to) {
  return FormatMessage(MailWorld::Mail(n, status, to, "CARL", "Hi"));
}

INSTANTIATE_TEST_SUITE_P(
    Mail, Mailbox,
    ::testing::Values(
        BoxCase{"ForMe", {{"1.Msg", MailBytes(1, 'R', "ANNIE")}}, 1, 0, true},
        BoxCase{"ForAnother", {{"1.Msg", MailBytes(1, 'R', "CARL")}}, 1, 0, false},
        BoxCase{"PublicNeverCounts", {{"1.Msg", MailBytes(1, 'U', "ALL")}}, 1, 0, false},
        BoxCase{"ReadBefore", {{"2.msg", MailBytes(2, 'R', "ANNIE")}}, 3, 2, false},
        BoxCase{"MissingNumbersAreSkipped", {{"4.MSG", MailBytes(4, 'R', "ANNIE")}}, 9, 0, true},
        BoxCase{"DamagedOnesAreSkipped",
                {{"1.Msg", "\x1b\x00garbage"},
                 {"2.Msg", "2\r\nR\r\n"},
                 {"3.Msg", "x\r\nR\r\n1/1/26\r\nANNIE\r\nCARL\r\nHi\r\n"},
                 {"4.Msg", MailBytes(4, 'R', "ANNIE")}},
                4,
                0,
                true},
        BoxCase{
            "AboveTheHighestIsNotYetThere", {{"6.Msg", MailBytes(6, 'R', "ANNIE")}}, 5, 0, false}),
    [](const ::testing::TestParamInfo<BoxCase>& c) { return std::string(c.param.Name); });

TEST(Mail, QuittingMidScanLeavesTheLaterMailNew) {
  MailWorld w;
  for (int i = 1; i <= 3; ++i)
    w.Store(MailWorld::Mail(i, 'R', "ANNIE", "CARL", "Hi " + std::to_string(i)));
  w.Index(3, 1);
  EXPECT_TRUE(w.Play("RRQ\rQ", MailMenu));
  EXPECT_EQ(SubjectsShown(w.Text()), std::vector<std::string>{"Hi 1"});
  EXPECT_EQ(w.Player().LastPrivateRead, 1);
  EXPECT_EQ(Count(w.Text(), "You mail box is : FULL"), 2);
}

TEST(Mail, ReadingEveryPrivateMessageEmptiesTheBox) {
  MailWorld w;
  w.Store(MailWorld::Mail(1, 'R', "ANNIE", "CARL", "Hi 1"));
  w.Store(MailWorld::Mail(2, 'R', "DORA", "CARL", "Not mine"));
  w.Store(MailWorld::Mail(3, 'U', "ALL", "CARL", "Public"));
  w.Store(MailWorld::Mail(4, 'R', "annie", "CARL", "Hi 4"));
  w.Index(4, 1);
  EXPECT_TRUE(w.Play("RR\r\rQ", MailMenu));
  EXPECT_EQ(SubjectsShown(w.Text()), (std::vector<std::string>{"Hi 1", "Hi 4"}));
  EXPECT_EQ(w.Player().LastPrivateRead, 4);
  EXPECT_EQ(w.Player().LastPublicRead, 0);
  const std::string text = w.Text();
  EXPECT_LT(text.find("You mail box is : FULL"), text.find("You mail box is : EMPTY"));
}

TEST(Mail, ALongBodyPausesAfterEverySixteenLinesAndGoesOnAtRowSix) {
  for (const int lines : {15, 16, 17, 33}) {
    SCOPED_TRACE(lines);
    MailWorld w;
    std::vector<std::string> body;
    for (int i = 1; i <= lines; ++i) body.push_back("line " + std::to_string(i));
    w.Store(MailWorld::Mail(1, 'U', "ALL", "CARL", "Long", body));
    w.Index(1, 1);
    EXPECT_FALSE(w.Play("RP  ", MailMenu));
    EXPECT_EQ(Count(w.Text(), "[PAUSE]"), lines / 16);
    const MiniScreen first = w.ScreenAt("[PAUSE]");
    EXPECT_EQ(first.Row(7), "line 1");
    if (lines >= 16) {
      EXPECT_EQ(first.Row(22), "line 16");
      EXPECT_EQ(first.Row(24), "[PAUSE]");
    }
    const MiniScreen last = w.Screen();
    if (lines == 17) {
      EXPECT_EQ(last.Row(6), "line 17");
      EXPECT_EQ(last.Row(7), "");
      EXPECT_EQ(last.Row(2).substr(0, 17), "Message From   : ") << "the header stays";
    }
    EXPECT_EQ(last.Row(23), "[1-1], [R]eply, [Q]uit, [ENTER = Next] :");
  }
}

TEST(Mail, ContinueAfterAnEmptyLineKeepsItAndTypingGoesOnInItsRow) {
  MailWorld w;
  EXPECT_TRUE(w.Play("WNTopic\rone\r\rxCtwo\r\rS Q", MailMenu));
  EXPECT_EQ(w.Disk("1.Msg"),
            "1\r\nU\r\n12/22/26\r\nALL\r\nANNIE\r\nTopic\r\none\r\n\r\ntwo\r\n\r\n");
  EXPECT_EQ(Count(w.Text(), "(C)ontinue, (A)bort, (S)ave : "), 3) << "x drew the prompt again";
  const MiniScreen screen = w.ScreenAt("Message Saved!");
  EXPECT_EQ(screen.At(41, 4, 23), "Message Status : Public");
  EXPECT_EQ(screen.Row(7), "one");
  EXPECT_EQ(screen.Row(8), "two");
  EXPECT_EQ(screen.Row(9), "");
  EXPECT_EQ(screen.Row(10), "(C)ontinue, (A)bort, (S)ave :");
}

struct AbortCase {
  const char* Name;
  const char* Keys;
};

class AbortedMessage : public ::testing::TestWithParam<AbortCase> {};

TEST_P(AbortedMessage, LeavesNoFileAndTheIndexAsItWas) {
  MailWorld w;
  EXPECT_TRUE(w.Play(GetParam().Keys, MailMenu));
  EXPECT_NE(w.Text().find("Message Aborted!\n\n[PAUSE]"), std::string::npos) << w.Text();
  EXPECT_EQ(w.Disk("messages.dat"), "0\r\n0\r\n");
  EXPECT_EQ(w.Files().ListFiles(), (std::vector<std::string>{"messages.dat", "users.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Mail, AbortedMessage,
    ::testing::Values(AbortCase{"EmptySubject", "WY  \rbob\r\r Q"},
                      AbortCase{"AbortAtTheSavePrompt", "WNTopic\rone\r\rA Q"}),
    [](const ::testing::TestParamInfo<AbortCase>& c) { return std::string(c.param.Name); });

TEST(Mail, ABlankRecipientIsAskedForAgain) {
  MailWorld w;
  EXPECT_TRUE(w.Play("WY   \rcarl  \rHi\r\rS Q", MailMenu));
  EXPECT_EQ(Count(w.Text(), "Message To : "), 2);
  EXPECT_EQ(ParseMessage(w.Disk("1.Msg"))->To, "CARL");
}

// A private message goes only to someone who plays: an alias as typed, or a player offered for
// the start of an alias or a name (as paging offers them); a name nobody has is refused and asked
// again.
struct RecipientCase {
  const char* Name;
  const char* Keys;  // from the mail menu to the subject
  const char* To;    // as stored
  int Asked;         // times "Message To : " was shown
  int Refused;       // times "There is no player by that name." was shown
  std::vector<std::string> Offered;
};

class Recipient : public ::testing::TestWithParam<RecipientCase> {};

TEST_P(Recipient, IsAPlayer) {
  const RecipientCase& c = GetParam();
  MailWorld w;
  EXPECT_TRUE(w.Play(std::string(c.Keys) + "Hi\rline\r\rS Q", MailMenu));
  const std::string text = w.Text();
  EXPECT_EQ(Count(text, "Message To : "), c.Asked) << text;
  EXPECT_EQ(Count(text, "There is no player by that name."), c.Refused) << text;
  EXPECT_EQ(Count(text, "Do you mean "), static_cast<int>(c.Offered.size())) << text;
  for (const std::string& alias : c.Offered)
    EXPECT_NE(text.find("Do you mean " + alias + "? [Y/N] : "), std::string::npos) << alias;
  const std::optional<Message> saved = ParseMessage(w.Disk("1.Msg"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->To, c.To);
}

INSTANTIATE_TEST_SUITE_P(
    Mail, Recipient,
    ::testing::Values(
        RecipientCase{"AliasAsTyped", "WYcarl\r", "CARL", 1, 0, {}},
        RecipientCase{"FirstNameOffersTheAlias", "WYjack\rY", "BLADE", 1, 0, {"Blade"}},
        RecipientCase{"StartOfAnAlias", "WYbl\rY", "BLADE", 1, 0, {"Blade"}},
        RecipientCase{"NobodyIsAskedAgain", "WYzed\rbob\r", "BOB", 2, 1, {}},
        RecipientCase{"AnOfferDeclinedIsAskedAgain", "WYc\rNcarl\r", "CARL", 2, 1, {"Carl"}}),
    [](const ::testing::TestParamInfo<RecipientCase>& c) { return std::string(c.param.Name); });

// Public messages 1 to Stored, of which LastPublicRead are read; the keys from the menu on.
struct JumpCase {
  const char* Name;
  int Stored;
  std::int32_t LastPublicRead;
  const char* Keys;
  std::vector<int> Shown;  // the topics shown, in order
  std::int32_t CounterAfter;
  int NothingNew;  // how often "There are no new messages" came
};

class Jump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jump, GoesOnFromTheNumberTyped) {
  const JumpCase& c = GetParam();
  MailWorld w;
  w.StorePublic(c.Stored);
  w.Player().LastPublicRead = c.LastPublicRead;
  EXPECT_TRUE(w.Play(c.Keys, MailMenu));
  std::vector<std::string> topics;
  for (const int n : c.Shown) topics.push_back("Topic " + std::to_string(n));
  EXPECT_EQ(SubjectsShown(w.Text()), topics);
  EXPECT_EQ(w.Player().LastPublicRead, c.CounterAfter);
  EXPECT_EQ(Count(w.Text(), "There are no new messages for you to read."), c.NothingNew);
}

INSTANTIATE_TEST_SUITE_P(
    Mail, Jump,
    ::testing::Values(
        // At the reading prompt the counter follows every message shown, read before or not.
        JumpCase{"WhileReadingShowsEverythingFromThereOn",
                 8,
                 7,
                 "RP5\r\r\r\r\rQ",
                 {8, 5, 6, 7, 8},
                 8,
                 0},
        JumpCase{"WhileReadingPastTheHighestEndsTheScan", 3, 0, "RP99\rQ", {1}, 1, 0},
        // When nothing is new the counter is put back afterwards.
        JumpCase{"WhenNothingIsNewShowsFromThereAndPutsTheCounterBack",
                 8,
                 8,
                 "RP5\r\rQ\rQ",
                 {5, 6},
                 8,
                 1},
        JumpCase{"WhenNothingIsNewPastTheHighestAsksAgain", 2, 2, "RP99\r\rQ", {}, 2, 2}),
    [](const ::testing::TestParamInfo<JumpCase>& c) { return std::string(c.param.Name); });

TEST(Mail, TheNoNewMessagesPromptOffersTheBasesRange) {
  MailWorld w;
  w.StorePublic(8);
  w.Player().LastPublicRead = 8;
  EXPECT_TRUE(w.Play("RP\rQ", MailMenu));
  EXPECT_NE(w.Text().find("\nThere are no new messages for you to read.\n\nHit [ENTER] to exit or "
                          "[1-8] to jump to that message : \n"),
            std::string::npos);
}

TEST(Mail, AnAnswerThatIsNoNumberWhenNothingIsNewIsRefused) {
  MailWorld w;
  EXPECT_TRUE(w.Play("RPnext\r Q", MailMenu));
  EXPECT_NE(w.Text().find("to jump to that message : next\n\nInvalid Response.\n\n[PAUSE]"),
            std::string::npos)
      << w.Text();
}

TEST(Mail, AReplyGoesPrivatelyToTheFromLine) {
  MailWorld w;
  w.Store(MailWorld::Mail(1, 'R', "ANNIE", "CARL", "Question"));
  w.Index(1, 1);
  EXPECT_TRUE(w.Play("RRR\rAnswer\rYes.\r\rS Q", MailMenu));
  EXPECT_EQ(w.Disk("2.Msg"), "2\r\nR\r\n12/22/26\r\nCARL\r\nANNIE\r\nAnswer\r\nYes.\r\n\r\n");
  EXPECT_EQ(w.Text().find("Is this message private?"), std::string::npos);
  EXPECT_EQ(w.Player().LastPrivateRead, 1);
}

// Messages damaged in every way the disk allows, between good ones: the good ones are all shown,
// and nothing stored reaches the terminal as a control character.
TEST(Mail, DamagedMessagesAreSkippedOrShownSafelyAndTheScanGoesOn) {
  MailWorld w;
  w.Store(MailWorld::Mail(1, 'U', "ALL", "CARL", "Topic 1"));
  w.Files().ReplaceFile("2.Msg", "2\r\nU\r\n3/7/96\r\n");
  w.Files().ReplaceFile("3.msg", "three\r\nU\r\n3/7/96\r\nALL\r\nCARL\r\nTopic 3\r\nbody\r\n");
  w.Files().ReplaceFile("4.MSG", std::string("\x00\xff\x1b[2J\x07\r\n\x1b", 10));
  w.Store(MailWorld::Mail(5, 'U', std::string(40, 'Z'), "CARL\x1b[31m", "Topic 5",
                          {"\x1b]0;owned\x07", std::string(100, 'y')}));
  w.Store(MailWorld::Mail(6, 'U', "ALL", "CARL", "Topic 6"));
  w.Index(6, 1);
  EXPECT_TRUE(w.Play("RP\r\r\rQ", MailMenu));
  EXPECT_EQ(SubjectsShown(w.Text()), (std::vector<std::string>{"Topic 1", "Topic 5", "Topic 6"}));
  EXPECT_EQ(w.Player().LastPublicRead, 6);
  const std::string& raw = w.Raw();
  EXPECT_EQ(raw.find('\x07'), std::string::npos);
  EXPECT_EQ(raw.find("\x1b]"), std::string::npos);
  EXPECT_EQ(raw.find("\x1b[31m"), std::string::npos);
  EXPECT_NE(
      w.Text().find(" ]0;owned \n" + std::string(79, 'y') + "\n" + std::string(21, 'y') + "\n"),
      std::string::npos);
  const MiniScreen five = w.ScreenAt(std::string(21, 'y'));
  EXPECT_EQ(five.Row(3), "Message To     : " + std::string(23, 'Z') + "Message Date   : 3/7/96");
  EXPECT_EQ(five.At(1, 2, 26), "Message From   : CARL [31m");
}

TEST(Mail, TheScreenIsTheShipsAboardTheStarshipAndTheLodgesElsewhere) {
  for (const bool aboard : {false, true}) {
    MailWorld w;
    w.Files().ReplaceFile("RESOURCE.ANS", "gTHE LODGE'S MAILBOX\r\nsTHE SHIP'S MAILBOX\r\n");
    w.Player().InStarship = aboard ? 1 : 0;
    EXPECT_TRUE(w.Play("Q", MailMenu));
    EXPECT_NE(w.Text().find(aboard ? "THE SHIP'S MAILBOX\nYou mail box is : EMPTY"
                                   : "THE LODGE'S MAILBOX\nYou mail box is : EMPTY"),
              std::string::npos)
        << w.Text();
  }
}

TEST(Mail, AnAutomaticMessageStartsANewBaseAtOneAndShowsNothing) {
  MailWorld w;
  EXPECT_TRUE(w.Play("", [](Session& s) {
    PostAutoMessage(s, "Bob", "ATTACK", {"  This is an automatic message.", "Second line."});
    PostAutoMessage(s, "bob", "SHIP ATTACKED!", {});
  }));
  EXPECT_EQ(w.Raw(), "");
  EXPECT_EQ(w.Disk("1.msg"),
            "1\r\nR\r\n12/22/26\r\nBOB\r\nAUTO-MESSAGE\r\nATTACK\r\n"
            "  This is an automatic message.\r\nSecond line.\r\n");
  EXPECT_EQ(w.Disk("2.msg"), "2\r\nR\r\n12/22/26\r\nBOB\r\nAUTO-MESSAGE\r\nSHIP ATTACKED!\r\n");
  EXPECT_EQ(w.Disk("messages.dat"), "2\r\n1\r\n");
}

}  // namespace
}  // namespace skarn
