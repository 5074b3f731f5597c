// The league as two sysops run it: skarnleague export on one board, the packet carried to the
// other's inbound (here copied, as the mailer would deliver it), skarnleague import and status
// there. No mailer runs.
#include "tests/harness/league.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/messages.h"
#include "common/testing/records.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using namespace harness::league;
using harness::Slurp;
using harness::Spew;

std::string LeagueFile(const Board& me, const Board& other, const std::string& secret) {
  return "[league]\nname = \"Test League\"\nkey = \"TL\"\n\n[board]\nname = \"" + me.Name +
         "\"\naddress = \"" + me.Address + "\"\n\n[mailer]\noutbound = \"" +
         me.Outbound().string() + "\"\ninbound = \"" + me.Inbound().string() +
         "\"\n\n[[member]]\nname = \"" + other.Name + "\"\naddress = \"" + other.Address +
         "\"\nsecret = \"" + secret + "\"\n";
}

class League : public ::testing::Test {
 protected:
  League() {
    alpha = {"Alpha", "99:1/1", dir.path() / "alpha"};
    beta = {"Beta", "99:1/2", dir.path() / "beta"};
    for (const Board* b : {&alpha, &beta}) {
      harness::Launch l;
      l.Argv = {harness::Bin("skarndata").string(), "new", b->Game().string()};
      const auto made = harness::Run(l);
      EXPECT_EQ(made.Status, 0) << made.Output;
    }
    const std::string secret = "alpha and beta agreed on this";
    Spew(alpha.Game() / "league.toml", LeagueFile(alpha, beta, secret));
    Spew(beta.Game() / "league.toml", LeagueFile(beta, alpha, secret));
  }

  harness::RunResult League_(const Board& b, const std::string& command) {
    harness::Launch l;
    l.Argv = {harness::Bin("skarnleague").string(), command, b.Game().string()};
    l.Env = {{"SKARNOTH_NOW", "2027-01-05T23:30:00"}};
    return harness::Run(l);
  }

  // What the mailer would do: every file the flow file lists arrives in the other's inbound.
  std::vector<fs::path> Carry(const Board& from, const Board& to, const std::string& flowName) {
    std::vector<fs::path> arrived;
    std::istringstream lines(Slurp(from.Outbound() / flowName));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line[0], '^') << line;  // the mailer deletes it once sent
      const fs::path file = line.substr(1);
      fs::create_directories(to.Inbound());
      fs::copy_file(file, to.Inbound() / file.filename());
      arrived.push_back(to.Inbound() / file.filename());
    }
    return arrived;
  }

  harness::TempDir dir;
  Board alpha, beta;
};

TEST_F(League, AnExportCarriedToTheOtherBoardShowsItsPlayersInTheStandings) {
  EXPECT_TRUE(fs::exists(alpha.Game() / "league.toml.sample"));  // skarndata new wrote one
  skarn::testing::StorePlayers(
      alpha.Game(), {skarn::testing::TestPlayer(
                        {.Alias = "Annie", .Race = 'K', .Level = 7, .Experience = 4200})});
  skarn::testing::StorePlayers(
      beta.Game(), {skarn::testing::TestPlayer({.Alias = "Bert", .Level = 2, .Experience = 90})});
  {
    skarn::GameDir game(alpha.Game());
    skarn::Message m{0, 'R', "1/5/27", "BERT@BETA", "ANNIE", "Greetings", {"From Alpha.", ""}};
    ASSERT_TRUE(skarn::SaveMessage(game, m, skarn::MessageOrigin::Typed));
  }

  const auto exported = League_(alpha, "export");
  ASSERT_EQ(exported.Status, 0) << exported.Output;
  // Beta is 99:1/2, in the outbound's own zone: net 1 and node 2 in hex.
  const auto arrived = Carry(alpha, beta, "00010002.flo");
  ASSERT_EQ(arrived.size(), 1u);
  const std::string packet = Slurp(arrived[0]);

  const auto imported = League_(beta, "import");
  ASSERT_EQ(imported.Status, 0) << imported.Output;
  EXPECT_FALSE(fs::exists(arrived[0]));  // taken from the inbound

  const auto status = League_(beta, "status");
  ASSERT_EQ(status.Status, 0) << status.Output;
  const std::string& s = status.Output;
  // Exports are numbered from the day on: 2027-01-05 is day 20823 since 1970.
  EXPECT_NE(s.find("League Test League (key TL): this board is Beta, 99:1/2"), std::string::npos)
      << s;
  EXPECT_NE(s.find("packet 20823001 of 2027-01-05, received 2027-01-05, 1 players"),
            std::string::npos)
      << s;
  const auto annie = s.find("   1 Annie           Alpha");
  const auto bert = s.find("   2 Bert            Beta");
  EXPECT_NE(annie, std::string::npos) << s;
  EXPECT_NE(bert, std::string::npos) << s;
  EXPECT_NE(s.find("Klingon        7     0      0        4200"), std::string::npos) << s;

  // The letter is in Bert's mailbox, from Alpha.
  const auto letter = OnlyLetter(beta.Game());
  ASSERT_TRUE(letter);
  EXPECT_EQ(letter->To, "BERT");
  EXPECT_EQ(letter->From, "ANNIE@ALPHA");

  // The same packet again, one changed on the way and one of a stranger: all three refused and
  // kept aside, named in the status and the sysop's log.
  Spew(beta.Inbound() / "11111111.slp", packet);
  std::string tampered = packet;
  tampered.replace(tampered.find("4200"), 4, "9999");
  Spew(beta.Inbound() / "22222222.slp", tampered);
  std::string stranger = packet;
  stranger.replace(stranger.find("sender 99:1/1"), 13, "sender 99:6/6");
  Spew(beta.Inbound() / "33333333.slp", stranger);
  const auto again = League_(beta, "import");
  ASSERT_EQ(again.Status, 0) << again.Output;
  const std::string after = League_(beta, "status").Output;
  EXPECT_NE(after.find("already taken (number 20823001 from Alpha)"), std::string::npos) << after;
  EXPECT_NE(after.find("bad signature: claims to be from 99:1/1"), std::string::npos) << after;
  EXPECT_NE(after.find("from a board that is no member: signed by 99:6/6"), std::string::npos)
      << after;
  EXPECT_NE(after.find("        4200"), std::string::npos) << after;  // nothing changed
  EXPECT_EQ(std::distance(fs::directory_iterator(beta.Inbound() / "skarnoth-refused"),
                          fs::directory_iterator()),
            3);
  const std::string log = Slurp(beta.Game() / "skarnoth.log");
  EXPECT_NE(log.find("league packet refused: bad signature"), std::string::npos) << log;
}

// The real mailer between the two boards: binkd of Beta listens on loopback, binkd of Alpha
// polls it once and sends what Alpha's export attached.
TEST_F(League, BinkdCarriesTheExportToTheOtherBoard) {
  if (!fs::exists(kBinkd)) GTEST_SKIP() << "binkd is not installed";
  skarn::testing::StorePlayers(alpha.Game(), {skarn::testing::TestPlayer({.Alias = "Annie"})});
  const int alphaPort = FreePort(), betaPort = FreePort();
  Spew(alpha.BinkdConfig(), BinkdConfig(alpha, alphaPort, {{&beta, betaPort}}));
  Spew(beta.BinkdConfig(), BinkdConfig(beta, betaPort, {{&alpha, alphaPort}}));
  ASSERT_EQ(League_(alpha, "export").Status, 0);
  {
    Mailer betaMailer(beta.BinkdConfig());
    ASSERT_TRUE(betaMailer.Listening()) << betaMailer.Screen();
    ASSERT_TRUE(Poll(alpha, beta));
  }
  // Sent and then deleted by the mailer, as the flow file's ^ asked, and the flow file with it.
  EXPECT_TRUE(fs::is_empty(alpha.Outbound()));
  ASSERT_EQ(League_(beta, "import").Status, 0);
  const std::string s = League_(beta, "status").Output;
  EXPECT_NE(s.find("   1 Annie           Alpha"), std::string::npos) << s;
}

TEST_F(League, WithoutALeagueFileNothingHappens) {
  fs::remove(alpha.Game() / "league.toml");
  for (const char* command : {"status", "export", "import"}) {
    const auto r = League_(alpha, command);
    EXPECT_EQ(r.Status, 0) << r.Output;
    EXPECT_NE(r.Output.find("this board is in no league"), std::string::npos) << r.Output;
  }
  EXPECT_FALSE(fs::exists(alpha.Outbound()));
  EXPECT_FALSE(fs::exists(alpha.Game() / "league.dat"));
}

TEST_F(League, ABadLeagueFileIsNamedAndNothingIsSent) {
  Spew(alpha.Game() / "league.toml", Slurp(alpha.Game() / "league.toml").replace(0, 8, "[leauge]"));
  const auto r = League_(alpha, "export");
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find("league.toml:1: leauge: is not a setting of the league file"),
            std::string::npos)
      << r.Output;
  EXPECT_FALSE(fs::exists(alpha.Outbound()));
}

// Three boards, Alpha and Gamma linked only to the hub, each with its own binkd on loopback: every
// board's standings list all three boards' players, a letter goes from Alpha to Gamma through the
// hub, and Gamma, offline for two nights, catches up on the third.
TEST(LeagueHub, ThreeBoardsAndTheirMailersThroughTheHub) {
  if (!fs::exists(kBinkd)) GTEST_SKIP() << "binkd is not installed";
  harness::TempDir dir;
  const Board alpha{"Alpha", "99:1/1", dir.path() / "alpha"};
  const Board hub{"Hub", "99:1/2", dir.path() / "hub"};
  const Board gamma{"Gamma", "99:1/3", dir.path() / "gamma"};
  for (const Board* b : {&alpha, &hub, &gamma}) {
    harness::Launch l;
    l.Argv = {harness::Bin("skarndata").string(), "new", b->Game().string()};
    ASSERT_EQ(harness::Run(l).Status, 0);
  }
  const std::string ah = "alpha and the hub agreed", ch = "gamma and the hub agreed";
  Spew(alpha.Game() / "league.toml",
       LeagueToml(alpha, false, Member(hub, ah, false) + Member(gamma, hub.Address, true)));
  Spew(hub.Game() / "league.toml",
       LeagueToml(hub, true, Member(alpha, ah, false) + Member(gamma, ch, false)));
  Spew(gamma.Game() / "league.toml",
       LeagueToml(gamma, false, Member(hub, ch, false) + Member(alpha, hub.Address, true)));
  const int hubPort = FreePort();
  Spew(hub.BinkdConfig(), BinkdConfig(hub, hubPort, {{&alpha, FreePort()}, {&gamma, FreePort()}}));
  Spew(alpha.BinkdConfig(), BinkdConfig(alpha, FreePort(), {{&hub, hubPort}}));
  Spew(gamma.BinkdConfig(), BinkdConfig(gamma, FreePort(), {{&hub, hubPort}}));

  PlayerRecord annie = skarn::testing::TestPlayer({.Alias = "Annie", .Level = 1, .Experience = 50});
  skarn::testing::StorePlayers(alpha.Game(), {annie});
  skarn::testing::StorePlayers(hub.Game(),
                               {skarn::testing::TestPlayer({.Alias = "Hal", .Experience = 20})});
  skarn::testing::StorePlayers(gamma.Game(),
                               {skarn::testing::TestPlayer({.Alias = "Cid", .Experience = 90})});
  {
    skarn::GameDir game(alpha.Game());
    skarn::Message m{0, 'R', "1/5/27", "CID@GAMMA", "ANNIE", "Via the hub", {"Hello, Gamma."}};
    ASSERT_TRUE(skarn::SaveMessage(game, m, skarn::MessageOrigin::Typed));
  }

  Mailer hubMailer(hub.BinkdConfig());
  ASSERT_TRUE(hubMailer.Listening()) << hubMailer.Screen();
  // A night: every board imports what came, exports; the mailers meet; the hub passes on what
  // it got; the mailers meet again; every board imports.
  auto night = [&](const std::string& now, bool gammaOnline) {
    std::vector<const Board*> online{&alpha, &hub};
    if (gammaOnline) online.push_back(&gamma);
    for (const Board* b : online) EXPECT_EQ(RunLeague(*b, "export", now).Status, 0) << b->Name;
    for (const Board* b : online)
      if (b != &hub) {
        EXPECT_TRUE(Poll(*b, hub));
      }
    EXPECT_EQ(RunLeague(hub, "import", now).Status, 0);
    for (const Board* b : online)
      if (b != &hub) {
        EXPECT_TRUE(Poll(*b, hub));
      }
    for (const Board* b : online) EXPECT_EQ(RunLeague(*b, "import", now).Status, 0) << b->Name;
  };
  night("2027-01-05T23:30:00", true);
  for (const Board* b : {&alpha, &hub, &gamma}) {
    const std::string s = RunLeague(*b, "status", "2027-01-05T23:40:00").Output;
    EXPECT_NE(s.find("   1 Cid             Gamma"), std::string::npos) << b->Name << "\n" << s;
    EXPECT_NE(s.find("   2 Annie           Alpha"), std::string::npos) << b->Name << "\n" << s;
    EXPECT_NE(s.find("   3 Hal             Hub"), std::string::npos) << b->Name << "\n" << s;
    EXPECT_NE(s.find("Refused packets (kept in " + b->Inbound().string() +
                     "/skarnoth-refused):\r\n  (none)"),
              std::string::npos)
        << b->Name << "\n"
        << s;
  }
  {
    const auto letter = OnlyLetter(gamma.Game());
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->To, "CID");
    EXPECT_EQ(letter->From, "ANNIE@ALPHA");
    EXPECT_EQ(letter->Body, (std::vector<std::string>{"Hello, Gamma."}));
  }

  // Gamma is off for two nights while Annie rises; on the third it takes what waited at the hub.
  annie.Level = 2;
  skarn::testing::StorePlayers(alpha.Game(), {annie});
  night("2027-01-06T23:30:00", false);
  annie.Level = 3;
  skarn::testing::StorePlayers(alpha.Game(), {annie});
  night("2027-01-07T23:30:00", false);
  const std::string before = RunLeague(gamma, "status", "2027-01-08T23:00:00").Output;
  EXPECT_NE(before.find("packet 20823001 of 2027-01-05"), std::string::npos) << before;
  night("2027-01-08T23:30:00", true);
  const std::string after = RunLeague(gamma, "status", "2027-01-08T23:40:00").Output;
  EXPECT_NE(
      after.find(
          "Alpha                          99:1/1 via 99:1/2        packet 20826001 of 2027-01-08"),
      std::string::npos)
      << after;
  EXPECT_NE(after.find("Annie           Alpha                          Human          3"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find("already taken"), std::string::npos) << after;
}

}  // namespace
}  // namespace gametest
