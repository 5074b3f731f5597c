// The personal-mail banner at arrival, before the offer of the news logs.
#include "game/session/title.h"

#include <gtest/gtest.h>

#include <string>

#include "common/messages.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

constexpr const char* kBanner = " >>YOU HAVE PERSONAL MAIL WAITING!<< ";
// Ends with the echoed C and its line end, so a match also shows that the prompt was asked once
// and answered.
constexpr const char* kNewsOffer =
    "View (T)oday's Log, (Y)esterday's Log, or (C)ontinue? [T/Y/C] : C\n";

// Writes the message file alone; the index is left to the test, which is how the NoMessageBase
// case can have mail on disk and still expect no banner.
void StoreMail(GameDir& files, std::int32_t n, const std::string& to) {
  Message m;
  m.Number = n;
  m.Date = "3/7/96";
  m.To = to;
  m.From = "CARL";
  m.Subject = "Hi";
  files.ReplaceFile(std::to_string(n) + ".Msg", FormatMessage(m));
}

struct ArrivalCase {
  const char* Name;
  bool WithIndex;
  std::int32_t LastPrivateRead;
  // Doubles as the expected MailWaiting flag in the player's record.
  bool Banner;
};

class ArrivalMail : public ::testing::TestWithParam<ArrivalCase> {};

// Message 2 is for the caller (Annie), message 1 for another.
TEST_P(ArrivalMail, IsAnnouncedOnlyForUnreadPrivateMail) {
  const ArrivalCase& c = GetParam();
  GameWorld w;
  StoreMail(w.Files(), 1, "CARL");
  StoreMail(w.Files(), 2, "ANNIE");
  if (c.WithIndex) w.Files().ReplaceFile(MessageIndexFileName, FormatMessageIndex({2, 1}));
  w.Player().LastPrivateRead = c.LastPrivateRead;
  EXPECT_TRUE(w.Play("C", ArrivalMailAndNews));
  const std::string text = w.Text();
  EXPECT_EQ(w.Player().MailWaiting, c.Banner ? 1 : 0);
  if (!c.Banner) {
    // One blank line comes from the start of ArrivalMailAndNews, the other from the top of its
    // prompt loop.
    EXPECT_EQ(text, std::string("\n\n") + kNewsOffer);
    return;
  }
  // The three line ends before the offer are the end of the second sentence, the banner's closing
  // blank line and the one from the prompt loop.
  EXPECT_EQ(text, std::string("\n") + kBanner +
                      "\n\n (To read or write private mail either stop by the Latinum Lodge, or "
                      "if you)\n (own a ship you can purchase a computer so that you can have "
                      "E-Mail there.)\n\n\n" +
                      kNewsOffer);
  EXPECT_EQ(w.Screen().At(20, 1, 37), kBanner);
  // Colours do not show in the plain text, so the raw output is searched: colour 12 on 1 is sent
  // as 1;31 and 44, ahead of the cursor move.
  EXPECT_NE(w.Raw().find("\x1b[0;1;31;44m\x1b[1;20H >>YOU"), std::string::npos)
      << "light red on blue at column 20";
}

// Annie's message is number 2, so a LastPrivateRead of 0 or 1 leaves it unread and 2 does not.
// OlderMailRead is the edge: 1 covers Carl's message but not hers.
INSTANTIATE_TEST_SUITE_P(Arrival, ArrivalMail,
                         ::testing::Values(ArrivalCase{"NewMail", true, 0, true},
                                           ArrivalCase{"AllReadBefore", true, 2, false},
                                           ArrivalCase{"OlderMailRead", true, 1, true},
                                           ArrivalCase{"NoMessageBase", false, 0, false}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& c) {
                           // The name becomes part of the test's name, where GoogleTest wants
                           // letters and digits, unique within the suite.
                           return std::string(c.param.Name);
                         });

}  // namespace
}  // namespace skarn
