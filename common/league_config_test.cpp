#include "common/league_config.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "door/testing/text.h"

namespace skarn::league {
namespace {

using door::testing::Joined;

constexpr std::string_view kGood = R"(
[league]
name = "Test League"
key = "TL-1"
age_out_days = 5

[board]
name = "Alpha"
address = "99:1/2"
forward = true

[mailer]
outbound = "/spool/outb"
inbound = "/spool/inb"
flavour = "crash"

[[member]]
name = "Beta"
address = "99:1/3"
secret = "0123456789abcdef"

[[member]]
name = "Gamma"
address = "98:7/300"
via = "99:1/3"
)";

std::string Replaced(std::string_view from, std::string_view to) {
  std::string text(kGood);
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(LeagueConfig, AGoodFileGivesEverySetting) {
  const ConfigResult r = ParseLeagueConfig(kGood, "league.toml");
  ASSERT_TRUE(r.Config) << Joined(r.Errors);
  const LeagueConfig& c = *r.Config;
  EXPECT_EQ(c.LeagueName, "Test League");
  EXPECT_EQ(c.LeagueKey, "TL-1");
  EXPECT_EQ(c.AgeOutDays, 5);
  EXPECT_EQ(c.BoardName, "Alpha");
  EXPECT_EQ(c.BoardAddress, (FtnAddress{99, 1, 2}));
  EXPECT_TRUE(c.Forward);
  EXPECT_EQ(c.Outbound, "/spool/outb");
  EXPECT_EQ(c.OutboundZone, 99);  // the board's own zone unless said
  EXPECT_EQ(c.Refused, "/spool/inb/skarnoth-refused");
  EXPECT_EQ(FlowExtension(c.FlowKind), ".clo");
  ASSERT_EQ(c.Members.size(), 2u);
  EXPECT_EQ(c.Members[1].Via, (FtnAddress{99, 1, 3}));
  EXPECT_EQ(c.LinkFor(c.Members[1]), &c.Members[0]);
  EXPECT_EQ(c.FindMemberByName("gAMMA"), &c.Members[1]);
}

TEST(LeagueConfig, TheShippedSampleReads) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/data/text/league.toml.sample");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  const ConfigResult r = ParseLeagueConfig(text.str(), "league.toml.sample");
  ASSERT_TRUE(r.Config) << Joined(r.Errors);
  EXPECT_EQ(r.Config->Members.size(), 2u);
}

struct BadFile {
  const char* Name;
  std::string Text;
  const char* Expected;  // a piece of the message, with the file, line and key
};

class LeagueConfigRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(LeagueConfigRefuses, WithFileLineKeyAndValue) {
  const ConfigResult r = ParseLeagueConfig(GetParam().Text, "league.toml");
  EXPECT_FALSE(r.Config);
  EXPECT_NE(Joined(r.Errors).find(GetParam().Expected), std::string::npos) << Joined(r.Errors);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LeagueConfigRefuses,
    ::testing::Values(
        BadFile{"NotToml", "[league\nname=", "league.toml:1:"},
        // The parser's own assertions once took these for impossible.
        BadFile{"HeaderCutByALineEnd", "[\nleague]\nname = \"x\"\n", "league.toml:1:"},
        BadFile{"HeaderOfNoKey", "[=]\n", "league.toml:1:"},
        BadFile{"BadAddress", Replaced("\"99:1/2\"", "\"99:1\""),
                "league.toml:9: board.address: is not an address zone:net/node (\"99:1\")"},
        BadFile{"ZoneZero", Replaced("\"99:1/2\"", "\"0:1/2\""),
                "board.address: is not an address"},
        BadFile{"NodeTooBig", Replaced("\"99:1/2\"", "\"99:1/70000\""), "board.address"},
        BadFile{"MisspeltKey", Replaced("forward = true", "foward = true"),
                "league.toml:10: board.foward: is not a setting of the league file"},
        BadFile{"MissingTable", Replaced("[mailer]", "[mailr]"), "[mailer]: is missing"},
        BadFile{"RelativeOutbound", Replaced("\"/spool/outb\"", "\"outb\""),
                "mailer.outbound: must be an absolute path (the mailer's own folder) (\"outb\")"},
        BadFile{"BadFlavour", Replaced("\"crash\"", "\"urgent\""),
                "mailer.flavour: must be normal, crash, direct or hold (\"urgent\")"},
        BadFile{"ShortSecret", Replaced("\"0123456789abcdef\"", "\"short\""),
                "member[1].secret: must be at least 16 characters"},
        BadFile{"NoSecretNoHub", Replaced("secret = \"0123456789abcdef\"", ""),
                "member[1].secret: is missing"},
        BadFile{"HubNotDirect", Replaced("via = \"99:1/3\"", "via = \"99:1/9\""),
                "member Gamma.via: must be the address of a member linked directly"},
        BadFile{"OwnAddress", Replaced("\"99:1/3\"\nsecret", "\"99:1/2\"\nsecret"),
                "member[1].address: is this board's own address"},
        BadFile{"TwiceNamed", Replaced("name = \"Gamma\"", "name = \"beta\""),
                "member[2].name: is another board's name too (\"beta\")"},
        BadFile{"AtInName", Replaced("name = \"Alpha\"", "name = \"Al@pha\""),
                "board.name: must not hold '@'"},
        BadFile{"KeyCharacters", Replaced("\"TL-1\"", "\"TL 1\""),
                "league.key: may hold only letters, digits, '-' and '_' (\"TL 1\")"},
        BadFile{"AgeOutRange", Replaced("age_out_days = 5", "age_out_days = 0"),
                "league.age_out_days: must be a whole number from 1 to 365"},
        BadFile{"TextNotString", Replaced("name = \"Test League\"", "name = 7"),
                "league.name: must be a text in quotes"},
        BadFile{"ControlInName", Replaced("name = \"Alpha\"", "name = \"Al\\u001Bpha\""),
                "board.name: holds a control character"},
        BadFile{"RefusedInTheInbound",
                Replaced("inbound = \"/spool/inb\"",
                         "inbound = \"/spool/inb\"\nrefused = \"/spool/inb/\""),
                "mailer.refused: must not be the inbound itself (\"/spool/inb/\")"},
        BadFile{"InboundIsOutbound", Replaced("\"/spool/inb\"", "\"/spool/outb\""),
                "mailer.inbound: must not be the outbound"},
        BadFile{"NoMembers", std::string(kGood.substr(0, kGood.find("[[member]]"))),
                "a league needs at least one other board"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(LeagueConfig, EveryFaultIsReportedNotOnlyTheFirst) {
  std::string text = Replaced("\"99:1/2\"", "\"bad\"");
  text.replace(text.find("\"/spool/inb\""), 12, "\"inb\"");
  const ConfigResult r = ParseLeagueConfig(text, "league.toml");
  EXPECT_EQ(r.Errors.size(), 2u) << Joined(r.Errors);
}

}  // namespace
}  // namespace skarn::league
