// The league as two sysops run it: skarnleague export on one board, the packet carried to the
// other's inbound (here copied, as the mailer would deliver it), skarnleague import and status
// there. No mailer runs.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "common/messages.h"
#include "common/testing/records.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spew(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Board {
  std::string Name;
  std::string Address;
  fs::path Root;
  fs::path Game() const { return Root / "game"; }
  fs::path Outbound() const { return Root / "outb"; }
  fs::path Inbound() const { return Root / "inb"; }
};

std::string LeagueFile(const Board& me, const Board& other, const std::string& secret) {
  return "[league]\nname = \"Test League\"\nkey = \"TL\"\n\n[board]\nname = \"" + me.Name +
         "\"\naddress = \"" + me.Address + "\"\n\n[mailer]\noutbound = \"" +
         me.Outbound().string() + "\"\ninbound = \"" + me.Inbound().string() +
         "\"\n\n[[member]]\nname = \"" + other.Name + "\"\naddress = \"" + other.Address +
         "\"\nsecret = \"" + secret + "\"\n";
}

// A port no one listens on now, for a mailer of the test's own on loopback.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), size);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  ::close(fd);
  return ntohs(a.sin_port);
}

std::string BinkdConfig(const Board& me, int myPort, const Board& other, int otherPort) {
  return "domain league " + me.Outbound().string() + " 99\naddress " + me.Address +
         "@league\nsysname \"" + me.Name +
         "\"\nsysop \"Sysop\"\nlocation \"Test\"\n"
         "nodeinfo 115200,TCP,BINKP\niport " +
         std::to_string(myPort) + "\nconlog 4\ninbound " + me.Inbound().string() +
         "\ninbound-nonsecure " + (me.Root / "insecure").string() + "\ntemp-inbound " +
         (me.Root / "partial").string() + "\npid-file " + (me.Root / "binkd.pid").string() +
         "\nnode " + other.Address + "@league 127.0.0.1:" + std::to_string(otherPort) + " sesame\n";
}

const char* kBinkd = "/usr/sbin/binkd";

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
  skarn::GameDir game(beta.Game());
  const auto files = skarn::ListMessageFiles(game);
  ASSERT_EQ(files.size(), 1u);
  const auto letter = skarn::ReadMessage(game, files, files.begin()->first);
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
  for (const Board* b : {&alpha, &beta})
    for (const char* sub : {"outb", "inb", "insecure", "partial"})
      fs::create_directories(b->Root / sub);
  const int alphaPort = FreePort(), betaPort = FreePort();
  Spew(alpha.Root / "binkd.cfg", BinkdConfig(alpha, alphaPort, beta, betaPort));
  Spew(beta.Root / "binkd.cfg", BinkdConfig(beta, betaPort, alpha, alphaPort));
  ASSERT_EQ(League_(alpha, "export").Status, 0);

  harness::Launch server;
  server.Argv = {kBinkd, "-s", (beta.Root / "binkd.cfg").string()};
  auto listening = Terminal::Start(server);
  ASSERT_TRUE(listening->WaitFor("listen on", std::chrono::seconds(10))) << listening->Screen();
  harness::Launch poll;
  poll.Argv = {kBinkd, "-p", "-P", beta.Address + "@league", (alpha.Root / "binkd.cfg").string()};
  const auto polled = harness::Run(poll, std::chrono::seconds(30));
  ::kill(listening->Pid(), SIGTERM);
  listening->WaitExit(std::chrono::seconds(10));
  ASSERT_EQ(polled.Status, 0) << polled.Output;

  // Sent and then deleted by the mailer, as the flow file's ^ asked, and the flow file with it.
  EXPECT_TRUE(fs::is_empty(alpha.Outbound())) << polled.Output;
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

}  // namespace
}  // namespace gametest
