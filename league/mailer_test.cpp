#include "league/mailer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "common/testing/game_dir.h"

namespace skarn::league {
namespace {

namespace fs = std::filesystem;
using skarn::testing::TempDir;

class Outbound : public ::testing::Test {
 protected:
  Outbound() {
    config.BoardAddress = {2, 5020, 1};
    config.Outbound = dir.path() / "outb";
    config.OutboundZone = 2;
    config.Inbound = dir.path() / "inb";
  }
  TempDir dir;
  LeagueConfig config;
};

TEST(Address, ParsesAndFormatsOnlyZoneNetNode) {
  EXPECT_EQ(ParseFtnAddress("2:5020/1042"), (FtnAddress{2, 5020, 1042}));
  EXPECT_EQ(FormatFtnAddress({2, 5020, 1042}), "2:5020/1042");
  for (const char* bad : {"", "2:5020", "5020/1", "2:5020/1.3", "2:5020/1@fidonet", "-2:1/1",
                          "2:+1/1", "2:1/65536", "4096:1/1", "0:1/1", " 2:1/1"})
    EXPECT_FALSE(ParseFtnAddress(bad)) << bad;
}

TEST_F(Outbound, AnAttachInTheDefaultZoneGoesToTheMainOutbound) {
  const AttachResult r = AttachFile(config, {2, 5020, 0x52}, "0badcafe.slp", "packet bytes");
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Packet, dir.path() / "outb" / "0badcafe.slp");
  EXPECT_EQ(r.Flow, dir.path() / "outb" / "139c0052.flo");
  EXPECT_EQ(dir.Read("outb/0badcafe.slp"), "packet bytes");
  EXPECT_EQ(dir.Read("outb/139c0052.flo"), "^" + r.Packet.string() + "\n");
  EXPECT_FALSE(fs::exists(dir.path() / "outb" / "139c0052.bsy"));  // let go
}

// A packet's name comes from numbers the packet carries (a forwarded one's from another board),
// so it may be the name of a file still waiting to be sent: that file is never written over.
TEST_F(Outbound, AnAttachNeverWritesOverAFileWaitingInTheOutbound) {
  const AttachResult first = AttachFile(config, {2, 5020, 0x52}, "0badcafe.slp", "first");
  const AttachResult second = AttachFile(config, {2, 5020, 0x52}, "0badcafe.slp", "second");
  dir.Write("outb/0badcb00.slp", "the mailer's own");
  const AttachResult third = AttachFile(config, {2, 5020, 0x52}, "0badcaff.slp", "third");
  ASSERT_EQ(first.Error, "");
  ASSERT_EQ(second.Error, "");
  ASSERT_EQ(third.Error, "");
  EXPECT_EQ(dir.Read("outb/0badcafe.slp"), "first");
  EXPECT_EQ(second.Packet, dir.path() / "outb" / "0badcaff.slp");
  EXPECT_EQ(dir.Read("outb/0badcaff.slp"), "second");
  EXPECT_EQ(third.Packet, dir.path() / "outb" / "0badcb01.slp");
  EXPECT_EQ(dir.Read("outb/0badcb01.slp"), "third");
  EXPECT_EQ(dir.Read("outb/0badcb00.slp"), "the mailer's own");
  const std::string outb = (dir.path() / "outb").string();
  EXPECT_EQ(dir.Read("outb/139c0052.flo"),
            "^" + outb + "/0badcafe.slp\n^" + outb + "/0badcaff.slp\n^" + outb + "/0badcb01.slp\n");
}

TEST_F(Outbound, AnotherZoneHasItsFolderBesideTheMainOneAndTheFlavourPicksTheFlowFile) {
  config.FlowKind = Flavour::Hold;
  const AttachResult r = AttachFile(config, {21, 1, 100}, "00000001.slp", "x");
  ASSERT_EQ(r.Error, "");
  EXPECT_EQ(r.Flow, dir.path() / "outb.015" / "00010064.hlo");
  EXPECT_TRUE(fs::exists(dir.path() / "outb.015" / "00000001.slp"));
}

TEST_F(Outbound, LinesAreAppendedAndAFlowFileCutShortIsNotGluedTo) {
  dir.Write("outb/139c0052.flo", "^/some/bundle.su0");  // no line end: cut by a crash
  ASSERT_EQ(AttachFile(config, {2, 5020, 0x52}, "00000001.slp", "1").Error, "");
  ASSERT_EQ(AttachFile(config, {2, 5020, 0x52}, "00000002.slp", "2").Error, "");
  const std::string outb = (dir.path() / "outb").string();
  EXPECT_EQ(dir.Read("outb/139c0052.flo"),
            "^/some/bundle.su0\n^" + outb + "/00000001.slp\n^" + outb + "/00000002.slp\n");
}

TEST_F(Outbound, ALinkTheMailerHoldsIsNotWrittenAndNothingIsLeftBehind) {
  dir.Write("outb/139c0052.bsy", "4711\n");
  config.BusyWaitSeconds = 0;
  const AttachResult r = AttachFile(config, {2, 5020, 0x52}, "00000001.slp", "1");
  EXPECT_NE(r.Error.find("the mailer holds"), std::string::npos) << r.Error;
  EXPECT_FALSE(fs::exists(dir.path() / "outb" / "00000001.slp"));
  EXPECT_FALSE(fs::exists(dir.path() / "outb" / "139c0052.flo"));
  EXPECT_EQ(dir.Read("outb/139c0052.bsy"), "4711\n");  // the mailer's, untouched
}

TEST_F(Outbound, PacketNamesDifferByEveryNumber) {
  const FtnAddress a{1, 1, 1}, b{1, 1, 2};
  const std::string n = PacketFileName(a, a, b, 1);
  EXPECT_EQ(n.size(), 12u);
  EXPECT_TRUE(n.ends_with(".slp"));
  EXPECT_NE(n, PacketFileName(a, a, b, 2));
  EXPECT_NE(n, PacketFileName(a, b, b, 1));
  EXPECT_NE(n, PacketFileName(b, a, b, 1));
}

TEST_F(Outbound, TheInboundGivesOnlyPacketFiles) {
  dir.Write("inb/0000abcd.slp", "p");
  dir.Write("inb/0000ABCE.SLP", "p");
  dir.Write("inb/00000001.pkt", "mail");
  dir.Write("inb/.hidden.slp", "p");
  dir.Write("inb/sub.slp/x", "a folder");
  fs::create_symlink("/etc/passwd", dir.path() / "inb" / "link.slp");
  const auto found = InboundPackets(dir.path() / "inb");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].filename(), "0000ABCE.SLP");
  EXPECT_EQ(found[1].filename(), "0000abcd.slp");
}

TEST_F(Outbound, ReadLimitedStopsOneBytePastTheLimit) {
  dir.Write("big", std::string(1000, 'b'));
  EXPECT_EQ(ReadLimited(dir.path() / "big", 10)->size(), 11u);
  EXPECT_EQ(ReadLimited(dir.path() / "big", 5000)->size(), 1000u);
  EXPECT_FALSE(ReadLimited(dir.path() / "missing", 10));
}

TEST_F(Outbound, MoveAsideGivesTheFileOurName) {
  dir.Write("inb/evil.slp", "junk");
  EXPECT_EQ(MoveAside(dir.path() / "inb/evil.slp", dir.path() / "refused", "20270105-1.slp"), "");
  EXPECT_EQ(dir.Read("refused/20270105-1.slp"), "junk");
  EXPECT_FALSE(fs::exists(dir.path() / "inb/evil.slp"));
}

}  // namespace
}  // namespace skarn::league
