// A league of three boards as their sysops and callers live it, every step through the real
// programs: a caller on each board plays a day in the game, the boards export, three binkd
// processes on loopback carry the packets (Alpha and Gamma linked only to the hub), the boards
// import, and each caller then finds the players of all three boards on the league standings
// screen. A letter written in the game on Alpha reaches Gamma's mailbox through the hub; hostile
// packets the hub's mailer hands Gamma are refused and logged; Gamma, offline for two nights,
// catches up on the third.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/records.h"
#include "tests/harness/game.h"
#include "tests/harness/league.h"
#include "tests/harness/mail.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;
using namespace harness::league;
using harness::Slurp;
using harness::Spew;

// The boards' first day, as misc.dat says (no maintenance before the first caller).
constexpr const char* kFirstDay = "2027\r\n1\r\n5\r\n";

class LeagueEndToEnd : public GameTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kBinkd)) GTEST_SKIP() << "binkd is not installed";
    GameTest::SetUp();
    for (const Board* b : {&alpha, &hub, &gamma}) {
      ASSERT_TRUE(harness::BuildGameDir(b->Game()));
      Spew(b->Game() / "zyr.ctl", "BBSTYPE DOOR32\r\nBBSNAME Test BBS\r\nINACTIVITY 0\r\n");
      Spew(b->Game() / "misc.dat", kFirstDay);
    }
    const std::string ah = "alpha and the hub agreed", gh = "gamma and the hub agreed";
    Spew(alpha.Game() / "league.toml",
         LeagueToml(alpha, false, Member(hub, ah, false) + Member(gamma, hub.Address, true)));
    Spew(hub.Game() / "league.toml",
         LeagueToml(hub, true, Member(alpha, ah, false) + Member(gamma, gh, false)));
    Spew(gamma.Game() / "league.toml",
         LeagueToml(gamma, false, Member(hub, gh, false) + Member(alpha, hub.Address, true)));
    const int alphaPort = FreePort(), hubPort = FreePort(), gammaPort = FreePort();
    Spew(hub.BinkdConfig(), BinkdConfig(hub, hubPort, {{&alpha, alphaPort}, {&gamma, gammaPort}}));
    Spew(alpha.BinkdConfig(), BinkdConfig(alpha, alphaPort, {{&hub, hubPort}}));
    Spew(gamma.BinkdConfig(), BinkdConfig(gamma, gammaPort, {{&hub, hubPort}}));
    for (const Board* b : {&alpha, &hub, &gamma}) StartMailer(*b);
  }

  void StartMailer(const Board& b) {
    auto& m = mailers[Index(b)];
    m.emplace(b.BinkdConfig());
    ASSERT_TRUE(m->Listening()) << b.Name << "\n" << m->Screen();
  }
  void StopMailer(const Board& b) { mailers[Index(b)].reset(); }
  std::size_t Index(const Board& b) const { return &b == &alpha ? 0 : &b == &hub ? 1 : 2; }

  // The caller `name` on board `b` at `now` (the board's seed, so the boards' fights differ).
  std::unique_ptr<Terminal> Visit(const Board& b, const std::string& name, const std::string& now) {
    Spew(b.Game() / "node1" / "DOOR32.SYS", Door32(name, 1));
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (b.Game() / "node1").string()};
    l.Cwd = b.Game();
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", std::to_string(7 + Index(b))}, {"SKARNOTH_NOW", now}};
    return Terminal::Start(l);
  }

  // A night: every online board exports; the members' mailers call the hub (their packets go,
  // the hub's come); the hub imports and passes on what is for the others, then calls each
  // member with it; every online board imports. Gamma offline takes part in none of it.
  void Night(const std::string& now, bool gammaOnline) {
    std::vector<const Board*> members{&alpha};
    if (gammaOnline) members.push_back(&gamma);
    for (const Board* b : {&alpha, &hub, &gamma}) {
      if (b != &gamma || gammaOnline) ExpectRan(*b, "export", now);
    }
    for (const Board* b : members) EXPECT_TRUE(Poll(*b, hub));
    ExpectRan(hub, "import", now);
    for (const Board* b : members) EXPECT_TRUE(Poll(hub, *b));
    if (gammaOnline) KeepArrivals(gamma);
    for (const Board* b : members) lastImport[Index(*b)] = ExpectRan(*b, "import", now);
  }

  std::string ExpectRan(const Board& b, const std::string& command, const std::string& now) {
    const auto r = RunLeague(b, command, now);
    EXPECT_EQ(r.Status, 0) << b.Name << " " << command << ":\n" << r.Output;
    return r.Output;
  }

  // A copy of every packet in the board's inbound, as the mailer delivered it.
  void KeepArrivals(const Board& b) {
    kept.clear();
    for (const auto& e : fs::directory_iterator(b.Inbound()))
      if (e.path().extension() == ".slp") kept.push_back(Slurp(e.path()));
  }
  // The kept packet whose text holds `what`.
  std::string Kept(const std::string& what) const {
    for (const std::string& k : kept)
      if (k.find(what) != std::string::npos) return k;
    ADD_FAILURE() << "no packet kept with " << what;
    return {};
  }

  // What the hub's mailer is asked to send to Gamma at its next session.
  void AttachAtHubForGamma(const std::string& name, const std::string& bytes) {
    const fs::path file = hub.Outbound() / name;
    Spew(file, bytes);
    std::ofstream(hub.Outbound() / "00010003.flo", std::ios::app) << "^" << file.string() << "\n";
  }

  Board alpha{"Alpha", "99:1/1", dir.path() / "alpha"};
  Board hub{"Hub", "99:1/2", dir.path() / "hub"};
  Board gamma{"Gamma", "99:1/3", dir.path() / "gamma"};
  std::optional<Mailer> mailers[3];
  std::string lastImport[3];
  std::vector<std::string> kept;
};

// One street fight, kicking every round until it is decided, and back to the main menu.
void StreetFight(Terminal& t) {
  t.Send("a");
  ASSERT_TRUE(t.WaitFor("Accept this fight? [Y/N] :"));
  t.Send("y");
  ASSERT_TRUE(t.WaitFor("[X] Expert Toggle"));
  for (int round = 0;; ++round) {
    ASSERT_LT(round, 200) << "the fight never ended";
    std::size_t from = t.RawOutput().size();
    t.Send("k");
    ASSERT_TRUE(t.WaitForRaw("[PAUSE]", harness::kWait, from));
    from = t.RawOutput().size();
    t.Send(" ");
    const auto next = t.WaitForAnyRaw({"You won ", "your head hung low.", "Your Command :"},
                                      harness::kWait, from);
    ASSERT_TRUE(next.has_value()) << t.Screen();
    if (*next == 2) continue;  // the next round
    ASSERT_TRUE(t.WaitForRaw("[PAUSE]", harness::kWait, from));
    from = t.RawOutput().size();
    t.Send(" ");
    ASSERT_TRUE(t.WaitForRaw("Your Command :", harness::kWait, from));
    return;
  }
}

// The wins, losses and experience columns of the standings screen.
std::string Columns(int wins, int losses, long experience) {
  char text[32];
  std::snprintf(text, sizeof text, "%6d%6d%11ld", wins, losses, experience);
  return text;
}

// The row of `alias` on the league standings screen, or 0.
int StandingsRow(const Terminal& t, const std::string& alias) {
  for (int row = 4; row <= 21; ++row)
    if (t.TextAt(row, 6, static_cast<int>(alias.size()) + 1) == alias + " ") return row;
  return 0;
}

// From the main menu to the league standings and back: every alias listed with its board.
void ExpectStandings(Terminal& t, const std::vector<std::pair<std::string, std::string>>& players,
                     const std::string& who) {
  t.Send("r");
  ASSERT_TRUE(t.WaitFor("(L)eague standings and heroes"));
  t.Send("l");
  ASSERT_TRUE(t.WaitFor("Heroes of the league:"));
  EXPECT_EQ(t.TextAt(1, 1, 34), "Standings of the league Hub League") << who;
  for (const auto& [alias, board] : players) {
    const int row = StandingsRow(t, alias);
    EXPECT_GT(row, 0) << who << ": " << alias << " is not listed\n" << t.Screen();
    if (row > 0) {
      EXPECT_EQ(t.TextAt(row, 21, static_cast<int>(board.size())), board) << who;
    }
  }
  t.Send(" ");
  ASSERT_TRUE(t.WaitFor("(L)eague standings and heroes"));
  t.Send("q");
  ASSERT_TRUE(t.WaitFor("Your Command :"));
}

TEST_F(LeagueEndToEnd, ThreeBoardsPlayADayAndSeeOneLeague) {
  const std::string day1 = "2027-01-05T20:00:00", night1 = "2027-01-05T23:30:00";
  // A day's play on every board; Annie on Alpha writes to Cid on Gamma.
  struct Caller {
    const Board* On;
    std::string Name, Alias;
  };
  const std::vector<Caller> callers = {
      {&alpha, "Ann Lee", "Annie"}, {&hub, "Hal Ray", "Hal"}, {&gamma, "Cid Orr", "Cid"}};
  for (const Caller& c : callers) {
    auto t = Visit(*c.On, c.Name, day1);
    PassTitle(*t);
    Create(*t, c.Alias);
    ToMainMenu(*t);
    StreetFight(*t);
    if (c.On == &alpha) {
      StreetFight(*t);
      OpenMailbox(*t, "EMPTY");
      StartMessage(*t, true, "cid@gamma", "Across");
      SaveMessage(*t, "Greetings from Alpha, by way of the hub.", "Message Saved!");
      LeaveMailbox(*t);
    }
    Quit(*t);
  }

  Night(night1, true);
  // What Gamma took, kept to be sent again later; the import took it out of the inbound.
  EXPECT_NE(lastImport[2].find("took packet 20823001 of Alpha"), std::string::npos)
      << lastImport[2];
  EXPECT_NE(lastImport[2].find("filed mail from ANNIE@ALPHA to CID"), std::string::npos)
      << lastImport[2];

  const std::vector<std::pair<std::string, std::string>> all = {
      {"Annie", "Alpha"}, {"Hal", "Hub"}, {"Cid", "Gamma"}};
  for (const Caller& c : callers) {
    SCOPED_TRACE(c.On->Name);
    auto t = Visit(*c.On, c.Name, "2027-01-05T23:45:00");
    PassTitle(*t);
    ToMainMenu(*t);
    ExpectStandings(*t, all, c.On->Name);
    if (c.On == &gamma) {
      OpenMailbox(*t, "FULL");
      t->Send("r");
      ASSERT_TRUE(t->WaitFor("Read p(R)ivate Mail, or (P)ublic Messages? [R/P] :"));
      t->Send("r");
      ASSERT_TRUE(t->WaitForAt(23, 1, "[1-1], [R]eply, [Q]uit, [ENTER = Next] :"));
      EXPECT_EQ(t->TextAt(2, 1, 28), "Message From   : ANNIE@ALPHA");
      EXPECT_EQ(t->TextAt(4, 1, 23), "Subject        : Across");
      EXPECT_EQ(t->TextAt(7, 1, 40), "Greetings from Alpha, by way of the hub.");
      t->Send("\r");
      ASSERT_TRUE(t->WaitFor("You mail box is : EMPTY"));
      LeaveMailbox(*t);
    }
    Quit(*t);
  }

  // The hub's mailer hands Gamma Alpha's packet again, one changed on the way, and one whose
  // signer is no member: all refused, kept aside, named in the status and in skarnoth.log.
  const std::string alphas = Kept("origin 99:1/1");
  std::string tampered = alphas;
  tampered.replace(tampered.find("Annie"), 5, "Anvil");
  std::string stranger = alphas;
  stranger.replace(stranger.find("sender 99:1/2"), 13, "sender 99:7/7");
  AttachAtHubForGamma("0000000a.slp", alphas);
  AttachAtHubForGamma("0000000b.slp", tampered);
  AttachAtHubForGamma("0000000c.slp", stranger);
  ASSERT_TRUE(Poll(hub, gamma));
  const std::string refusing = ExpectRan(gamma, "import", "2027-01-05T23:50:00");
  EXPECT_EQ(refusing.find("took packet"), std::string::npos) << refusing;
  const std::string status = ExpectRan(gamma, "status", "2027-01-05T23:55:00");
  for (const std::string why :
       {"already taken (number 20823001 from Alpha)", "bad signature: claims to be from 99:1/2",
        "from a board that is no member: signed by 99:7/7"}) {
    EXPECT_NE(status.find(why), std::string::npos) << why << "\n" << status;
  }
  EXPECT_EQ(status.find("Anvil"), std::string::npos) << status;
  const std::string log = Slurp(gamma.Game() / "skarnoth.log");
  EXPECT_NE(log.find("league packet refused: already taken"), std::string::npos) << log;
  EXPECT_NE(log.find("league packet refused: bad signature"), std::string::npos) << log;
  EXPECT_NE(log.find("league packet refused: from a board that is no member"), std::string::npos)
      << log;
  EXPECT_EQ(std::distance(fs::directory_iterator(gamma.Inbound() / "skarnoth-refused"),
                          fs::directory_iterator()),
            3);

  // Gamma's board is down for two nights while Annie plays on; on the third it takes what
  // waited for it at the hub, oldest first, and its caller sees Annie as she is now.
  StopMailer(gamma);
  const auto firstDay = skarn::testing::StoredPlayers(alpha.Game()).at(0);
  {
    auto t = Visit(alpha, "Ann Lee", "2027-01-06T20:00:00");
    PassTitle(*t);
    ToMainMenu(*t);
    StreetFight(*t);
    Quit(*t);
  }
  Night("2027-01-06T23:30:00", false);
  Night("2027-01-07T23:30:00", false);
  StartMailer(gamma);
  Night("2027-01-08T23:30:00", true);
  const std::string& caughtUp = lastImport[2];
  const auto second = caughtUp.find("took packet 20824001 of Alpha");
  const auto third = caughtUp.find("took packet 20825001 of Alpha");
  const auto fourth = caughtUp.find("took packet 20826001 of Alpha");
  EXPECT_NE(second, std::string::npos) << caughtUp;
  EXPECT_NE(third, std::string::npos) << caughtUp;
  EXPECT_NE(fourth, std::string::npos) << caughtUp;
  EXPECT_LT(second, third) << caughtUp;
  EXPECT_LT(third, fourth) << caughtUp;
  EXPECT_NE(caughtUp.find("took packet 20825001 of Hub"), std::string::npos) << caughtUp;
  EXPECT_EQ(caughtUp.find("refused"), std::string::npos) << caughtUp;

  const auto annie = skarn::testing::StoredPlayers(alpha.Game()).at(0);
  ASSERT_EQ(annie.Wins + annie.Losses, firstDay.Wins + firstDay.Losses + 1);  // the day's fight
  auto t = Visit(gamma, "Cid Orr", "2027-01-08T23:45:00");
  PassTitle(*t);
  ToMainMenu(*t);
  t->Send("r");
  ASSERT_TRUE(t->WaitFor("(L)eague standings and heroes"));
  t->Send("l");
  ASSERT_TRUE(t->WaitFor("Heroes of the league:"));
  const int row = StandingsRow(*t, "Annie");
  ASSERT_GT(row, 0) << t->Screen();
  EXPECT_EQ(t->TextAt(row, 52, 23),
            Columns(annie.Wins, annie.Losses, static_cast<long>(annie.Experience)))
      << t->Screen();
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("(L)eague standings and heroes"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
}

}  // namespace
}  // namespace gametest
