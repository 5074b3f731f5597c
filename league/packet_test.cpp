#include "league/packet.h"

#include <gtest/gtest.h>

#include "league/signature.h"

namespace skarn::league {
namespace {

const FtnAddress kAlpha{99, 1, 2}, kBeta{99, 1, 3}, kOutsider{99, 5, 5};
const std::string kSecret = "alpha and beta share this";

Packet Sample() {
  Packet p;
  p.LeagueKey = "TL";
  p.Origin = p.Sender = kAlpha;
  p.To = kBeta;
  p.Written = {2027, 1, 5};
  p.Sequence = 7;
  p.BoardName = "Alpha";
  p.Players = {{"Annie", 'K', 21, 30, 2, 1999999, Date{2027, 1, 4}},
               {"Bob the Brave", 'V', 3, 0, 5, 120, std::nullopt}};
  p.News = {{{2027, 1, 5}, "Annie of Alpha defeats Lord Knull and wins the game!"}};
  p.Mail = {{"BOB", "Beta", "ANNIE", "Hello there", {2027, 1, 5}, {"First line", "", "\x82t\x82"}}};
  return p;
}

std::optional<std::string> SecretOf(const FtnAddress& a) {
  if (a == kAlpha) return kSecret;
  return std::nullopt;
}

DecodedPacket Decode(std::string_view bytes) { return DecodePacket(bytes, SecretOf); }

// Signs what a forger wrote as if the sender had.
std::string Resigned(std::string bytes) {
  const auto end = bytes.rfind("sig ");
  bytes.resize(end);
  return bytes + "sig " + SignatureOf(kSecret, bytes) + "\n";
}

TEST(Packet, RoundTrip) {
  const Packet p = Sample();
  const DecodedPacket d = Decode(EncodePacket(p, kSecret));
  ASSERT_TRUE(d.Value) << RefusalName(d.Why) << " " << d.Detail;
  EXPECT_EQ(*d.Value, p);
}

TEST(Packet, ControlBytesAreStrippedAndTextsCutAsTheyAreWritten) {
  Packet p = Sample();
  p.Players[0].Alias = "An\x1B[2Jnie\tX\nYZwhat a long alias";
  p.News[0].Text = std::string(200, 'n');
  const DecodedPacket d = Decode(EncodePacket(p, kSecret));
  ASSERT_TRUE(d.Value) << d.Detail;
  EXPECT_EQ(d.Value->Players[0].Alias, "An[2JnieXYZwha");
  EXPECT_EQ(d.Value->News[0].Text, std::string(79, 'n'));
}

TEST(Packet, AByteChangedAnywhereIsABadSignature) {
  const std::string good = EncodePacket(Sample(), kSecret);
  const auto sig = good.rfind("\nsig ");
  for (std::size_t i = good.find("\nleague"); i < sig; i += 7) {
    std::string bad = good;
    bad[i] = bad[i] == 'x' ? 'y' : 'x';
    const DecodedPacket d = Decode(bad);
    EXPECT_FALSE(d.Value) << "byte " << i;
    // The sender's own line changed names a stranger or another key; either way, refused.
    EXPECT_NE(d.Why, Refusal::None);
  }
  std::string level = good;
  level.replace(level.find("\t21\t"), 4, "\t20\t");
  EXPECT_EQ(Decode(level).Why, Refusal::BadSignature);
}

TEST(Packet, AStrangerIsRefusedBeforeItsSignatureIsLookedAt) {
  Packet p = Sample();
  p.Origin = p.Sender = kOutsider;
  const DecodedPacket d = Decode(EncodePacket(p, "whatever secret it likes"));
  EXPECT_EQ(d.Why, Refusal::UnknownSender);
  EXPECT_EQ(d.Sender, kOutsider);
}

TEST(Packet, TooLargeIsRefusedUnread) {
  std::string big = EncodePacket(Sample(), kSecret);
  big.insert(big.find("end\n"), std::string(MaxPacketSize, 'x'));
  EXPECT_EQ(Decode(big).Why, Refusal::TooLarge);
}

TEST(Packet, AnotherVersionOrNoMagicIsRefused) {
  std::string v2 = EncodePacket(Sample(), kSecret);
  v2.replace(0, 17, "SKARNOTH-LEAGUE 2");
  EXPECT_EQ(Decode(v2).Why, Refusal::Version);
  EXPECT_EQ(Decode("PK\x03\x04 a zip file").Why, Refusal::NotAPacket);
  EXPECT_EQ(Decode("").Why, Refusal::NotAPacket);
}

TEST(Packet, CutAtEveryLengthIsRefused) {
  const std::string good = EncodePacket(Sample(), kSecret);
  for (std::size_t n = 0; n < good.size(); ++n) {
    const DecodedPacket d = Decode(good.substr(0, n));
    EXPECT_FALSE(d.Value) << "cut at " << n;
  }
}

struct SignedFault {
  const char* Name;
  const char* From;
  const char* To;
};

class PacketSignedButMalformed : public ::testing::TestWithParam<SignedFault> {};

// What a member's own program could get wrong, or a member turned hostile could write: the
// signature holds, the contents are still held to their bounds.
TEST_P(PacketSignedButMalformed, IsRefused) {
  std::string bytes = EncodePacket(Sample(), kSecret);
  const auto at = bytes.find(GetParam().From);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, std::string_view(GetParam().From).size(), GetParam().To);
  const DecodedPacket d = Decode(Resigned(bytes));
  EXPECT_EQ(d.Why, Refusal::Malformed) << d.Detail;
  EXPECT_FALSE(d.Value);
}

INSTANTIATE_TEST_SUITE_P(Table, PacketSignedButMalformed,
                         ::testing::Values(SignedFault{"LevelAbove21", "\t21\t", "\t22\t"},
                                           SignedFault{"NegativeWins", "\t30\t", "\t-30\t"},
                                           SignedFault{"ExperienceOverflow", "1999999",
                                                       "99999999999"},
                                           SignedFault{"UnknownRace", "\tK\t", "\tX\t"},
                                           SignedFault{"BadWonDate", "2027-01-04", "2027-02-30"},
                                           SignedFault{"MissingField", "\t120\t-", "\t120"},
                                           SignedFault{"BodyLongerThanSent", "\t3\n|", "\t9\n|"},
                                           SignedFault{"UnknownLine", "news ", "rumour "},
                                           SignedFault{"HeaderOutOfOrder", "seq 7\nboard", "board"},
                                           SignedFault{"SequenceZero", "seq 7", "seq 0"},
                                           SignedFault{"LinesAfterEnd", "end\n", "end\nplayer\n"}),
                         [](const auto& row) { return std::string(row.param.Name); });

TEST(Packet, AHundredPlayersStayUnderThirtyTwoKilobytes) {
  Packet p = Sample();
  p.Players.assign(100, {"Fourteen chars", 'C', 21, 32767, 32767, 2147483647, Date{2027, 1, 4}});
  p.Mail.clear();
  p.News.clear();
  const std::string bytes = EncodePacket(p, kSecret);
  EXPECT_LT(bytes.size(), 32u * 1024);
  EXPECT_EQ(Decode(bytes).Value->Players.size(), 100u);
}

TEST(Packet, MoreThanAHundredPlayersAreNotWrittenAndNotRead) {
  Packet p = Sample();
  p.Players.assign(101, p.Players[0]);
  EXPECT_EQ(Decode(EncodePacket(p, kSecret)).Value->Players.size(), 100u);
  std::string bytes = EncodePacket(Sample(), kSecret);
  std::string many;
  for (int i = 0; i < 101; ++i) many += "player P\tH\t1\t0\t0\t0\t-\n";
  bytes.insert(bytes.find("player "), many);
  EXPECT_EQ(Decode(Resigned(bytes)).Why, Refusal::Malformed);
}

}  // namespace
}  // namespace skarn::league
