#include "league/league.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/messages.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "league/mailer.h"

namespace skarn::league {
namespace {

namespace fs = std::filesystem;
using skarn::testing::TempDir;

const FtnAddress kA{99, 1, 1}, kHub{99, 1, 2}, kC{99, 1, 3}, kStranger{99, 9, 9};
const std::string kSecretAH = "secret of A and the hub";
const std::string kSecretCH = "secret of C and the hub";

const Date kDay1{2027, 1, 5};

// Three boards: A and C each linked to the hub only.
LeagueConfig ConfigFor(const FtnAddress& me, const fs::path& root) {
  LeagueConfig c;
  c.LeagueName = "Test League";
  c.LeagueKey = "TL";
  c.BoardAddress = me;
  c.AgeOutDays = 3;
  c.Outbound = root / "outb";
  c.OutboundZone = 99;
  c.Inbound = root / "inb";
  c.Refused = root / "refused";
  const Member a{"Alpha", kA, kSecretAH, std::nullopt};
  const Member hub{"Hub", kHub, me == kA ? kSecretAH : kSecretCH, std::nullopt};
  const Member cc{"Gamma", kC, kSecretCH, std::nullopt};
  if (me == kA) c.Members = {hub, {"Gamma", kC, "", kHub}};
  if (me == kC) c.Members = {hub, {"Alpha", kA, "", kHub}};
  if (me == kHub) c.Members = {a, cc};
  c.BoardName = me == kA ? "Alpha" : me == kC ? "Gamma" : "Hub";
  c.Forward = me == kHub;
  return c;
}

Packet FromA(std::uint64_t seq, const Date& day = kDay1) {
  Packet p;
  p.LeagueKey = "TL";
  p.Origin = p.Sender = kA;
  p.To = kHub;
  p.Written = day;
  p.Sequence = seq;
  p.BoardName = "Alpha";
  p.Players = {
      {"Annie", 'H', static_cast<int>(seq), 0, 0, static_cast<std::int32_t>(seq * 100), {}}};
  return p;
}

struct JudgeCase {
  const char* Name;
  std::function<void(Packet&)> Change;
  Verdict::Kind Expected;
  const char* Reason;
};

class JudgeTable : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTable, Decides) {
  const LeagueConfig hub = ConfigFor(kHub, "/x");
  LeagueState st;
  ASSERT_TRUE(ApplyPacket(FromA(5), hub, st, kDay1));
  Packet p = FromA(6);
  GetParam().Change(p);
  const Verdict v = Judge(p, hub, st, kDay1);
  EXPECT_EQ(v.What, GetParam().Expected) << v.Reason;
  EXPECT_NE(v.Reason.find(GetParam().Reason), std::string::npos) << v.Reason;
}

INSTANTIATE_TEST_SUITE_P(
    Table, JudgeTable,
    ::testing::Values(JudgeCase{"Next", [](Packet&) {}, Verdict::Kind::Apply, ""},
                      JudgeCase{"Replay", [](Packet& p) { p.Sequence = 5; }, Verdict::Kind::Refuse,
                                "already taken (number 5 from Alpha)"},
                      JudgeCase{"OlderButNotSeen", [](Packet& p) { p.Sequence = 4; },
                                Verdict::Kind::Apply, ""},
                      JudgeCase{"AnotherLeague", [](Packet& p) { p.LeagueKey = "XX"; },
                                Verdict::Kind::Refuse, "of another league (key XX)"},
                      JudgeCase{"NoMember", [](Packet& p) { p.Origin = p.Sender = kStranger; },
                                Verdict::Kind::Refuse, "99:9/9, which is no member"},
                      JudgeCase{"PosingAsThisBoard", [](Packet& p) { p.Origin = kHub; },
                                Verdict::Kind::Refuse, "claims to come from this board"},
                      JudgeCase{"NotThroughItsHub", [](Packet& p) { p.Sender = kC; },
                                Verdict::Kind::Refuse, "which is not its hub"},
                      JudgeCase{"Future",
                                [](Packet& p) {
                                  p.Written = {2027, 1, 7};
                                },
                                Verdict::Kind::Refuse, "in the future"},
                      JudgeCase{"ForAMemberTheHubLinks", [](Packet& p) { p.To = kC; },
                                Verdict::Kind::Forward, ""},
                      JudgeCase{"ForAStranger", [](Packet& p) { p.To = kStranger; },
                                Verdict::Kind::Refuse, "not for this board"}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(LeagueApply, NewestStandingsWinWhateverTheOrderAndEachNumberIsTakenOnce) {
  const LeagueConfig hub = ConfigFor(kHub, "/x");
  LeagueState st;
  EXPECT_TRUE(ApplyPacket(FromA(3), hub, st, kDay1));
  EXPECT_TRUE(ApplyPacket(FromA(2), hub, st, kDay1));  // came late: seen, but older
  EXPECT_FALSE(ApplyPacket(FromA(3), hub, st, kDay1));
  ASSERT_EQ(st.Boards.size(), 1u);
  EXPECT_EQ(st.Boards[0].LastSequence, 3u);
  EXPECT_EQ(st.Boards[0].Players[0].Level, 3);
  EXPECT_EQ(st.Boards[0].Seen, (std::vector<std::uint64_t>{2, 3}));
  // The state file keeps all of it.
  EXPECT_EQ(FormatState(ParseState(FormatState(st))), FormatState(st));
}

TEST(LeagueApply, ANumberBelowTheRememberedWindowIsAReplay) {
  const LeagueConfig hub = ConfigFor(kHub, "/x");
  LeagueState st;
  for (std::uint64_t n = 100; n < 100 + SeenWindow; ++n)
    ASSERT_TRUE(ApplyPacket(FromA(n), hub, st, kDay1));
  EXPECT_FALSE(ApplyPacket(FromA(99), hub, st, kDay1));
  EXPECT_EQ(Judge(FromA(99), hub, st, kDay1).What, Verdict::Kind::Refuse);
  EXPECT_TRUE(ApplyPacket(FromA(200), hub, st, kDay1));
  EXPECT_EQ(st.Boards[0].Seen.size(), SeenWindow);
}

TEST(LeagueState, LinesThatDoNotReadAreDropped) {
  const LeagueState st = ParseState(
      "SKARNOTH-LEAGUE-STATE 1\nseq\t4\nboard\t99:1/1\tAlpha\t3\t2027-01-05\t2027-01-05\t1,3\n"
      "player\t99:1/1\tAnnie\tH\t99\t0\t0\t5\t-\nplayer\t99:1/1\tBob\tK\t2\t0\t0\t5\t-\n"
      "player\t99:7/7\tNobody\tK\t2\t0\t0\t5\t-\nnews\tnot a date\tAlpha\tx\ngarbage\n");
  EXPECT_EQ(st.Sequence, 4u);
  ASSERT_EQ(st.Boards.size(), 1u);
  ASSERT_EQ(st.Boards[0].Players.size(), 1u);
  EXPECT_EQ(st.Boards[0].Players[0].Alias, "Bob");
  EXPECT_TRUE(st.News.empty());
  EXPECT_TRUE(ParseState("not ours").Boards.empty());
}

// Three boards' game directories and mailer folders; a "mailer" that moves what each outbound
// lists into the inbound of the link it is for.
class LeagueExchange : public ::testing::Test {
 protected:
  struct Board {
    fs::path Root;
    LeagueConfig Config;
    std::unique_ptr<GameDir> Dir;
  };

  LeagueExchange() {
    for (const FtnAddress& a : {kA, kHub, kC}) {
      const fs::path root = temp.path() / FormatFtnAddress(a).replace(2, 1, "-").replace(4, 1, "-");
      fs::create_directories(root / "game");
      boards.push_back({root, ConfigFor(a, root), std::make_unique<GameDir>(root / "game")});
    }
  }

  Board& Of(const FtnAddress& a) {
    return *std::ranges::find_if(boards,
                                 [&](const Board& b) { return b.Config.BoardAddress == a; });
  }

  // Every file a flow file names goes to the inbound of the board the flow file is for.
  void Deliver() {
    for (Board& from : boards) {
      for (Board& to : boards) {
        const fs::path flow =
            from.Config.Outbound / (NodeBaseName(to.Config.BoardAddress) + ".flo");
        if (!fs::exists(flow)) continue;
        const std::string lines = temp.Read(fs::relative(flow, temp.path()).string());
        std::size_t start = 0;
        while (start < lines.size()) {
          const auto end = lines.find('\n', start);
          const fs::path file = lines.substr(start + 1, end - start - 1);
          fs::create_directories(to.Config.Inbound);
          fs::rename(file, to.Config.Inbound / file.filename());
          start = end + 1;
        }
        fs::remove(flow);
      }
    }
  }

  DateTime Night(int day) { return MakeDateTime(2027, 1, day, 23, 0); }

  TempDir temp;
  std::vector<Board> boards;
};

TEST_F(LeagueExchange, ThroughTheHubEveryBoardSeesEveryBoardsPlayers) {
  testing::StorePlayers(*Of(kA).Dir, {testing::TestPlayer({.Alias = "Annie", .Experience = 500})});
  testing::StorePlayers(*Of(kC).Dir, {testing::TestPlayer({.Alias = "Cid", .Experience = 900})});
  testing::StorePlayers(*Of(kHub).Dir, {testing::TestPlayer({.Alias = "Hal", .Experience = 10})});
  for (Board& b : boards) EXPECT_TRUE(Export(*b.Dir, b.Config, Night(5)).Errors.empty());
  Deliver();  // A and C to the hub, the hub to both
  const RunReport atHub = Import(*Of(kHub).Dir, Of(kHub).Config, Night(5));
  EXPECT_TRUE(atHub.Errors.empty());
  Deliver();  // what the hub passed on
  for (Board& b : boards) EXPECT_TRUE(Import(*b.Dir, b.Config, Night(5)).Errors.empty());

  for (Board& b : boards) {
    const auto rows = LeagueStandings(*b.Dir, b.Config, LoadState(*b.Dir), kDay1);
    ASSERT_EQ(rows.size(), 3u) << b.Config.BoardName;
    EXPECT_EQ(rows[0].Player.Alias, "Cid");
    EXPECT_EQ(rows[0].Board, "Gamma");
    EXPECT_EQ(rows[1].Player.Alias, "Annie");
    EXPECT_EQ(rows[2].Player.Alias, "Hal");
  }
  for (Board& b : boards) EXPECT_TRUE(InboundPackets(b.Config.Inbound).empty());
}

TEST_F(LeagueExchange, MailToAliasAtBoardArrivesFromTheSendersBoard) {
  testing::StorePlayers(*Of(kA).Dir, {testing::TestPlayer({.Alias = "Annie"})});
  Message m;
  m.Status = 'R';
  m.Date = "1/5/27";
  m.To = "CID@GAMMA";
  m.From = "ANNIE";
  m.Subject = "Hi from Alpha";
  m.Body = {"See you at the fortress.", ""};
  ASSERT_TRUE(SaveMessage(*Of(kA).Dir, m, MessageOrigin::Typed));
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(5)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kC).Dir, Of(kC).Config, Night(5)).Errors.empty());

  GameDir& c = *Of(kC).Dir;
  const MessageFiles files = ListMessageFiles(c);
  ASSERT_EQ(files.size(), 1u);
  const auto got = ReadMessage(c, files, files.begin()->first);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Status, 'R');
  EXPECT_EQ(got->To, "CID");
  EXPECT_EQ(got->From, "ANNIE@ALPHA");
  EXPECT_EQ(got->Subject, "Hi from Alpha");
  EXPECT_EQ(got->Date, "1/5/27");
  EXPECT_EQ(got->Body, (std::vector<std::string>{"See you at the fortress.", ""}));
  EXPECT_TRUE(LoadState(c).Pending.empty());
  // The hub filed nothing: the letter was not for its players.
  EXPECT_TRUE(ListMessageFiles(*Of(kHub).Dir).empty());
  // Sent once: the next night's export does not send it again.
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(c, Of(kC).Config, Night(6)).Errors.empty());
  EXPECT_EQ(ListMessageFiles(c).size(), 1u);
}

TEST_F(LeagueExchange, MilestonesBecomeNewsOnceAndAWinKeepsItsDay) {
  PlayerRecord annie = testing::TestPlayer({.Alias = "Annie", .Level = 21});
  testing::StorePlayers(*Of(kA).Dir, {annie});
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  annie.DefeatedBorg = 1;
  annie.WonGame = 1;
  testing::StorePlayers(*Of(kA).Dir, {annie});
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(6)).Errors.empty());
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(7)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(7)).Errors.empty());

  const LeagueState st = LoadState(*Of(kHub).Dir);
  std::vector<std::string> news;
  for (const StoredNews& n : st.News)
    news.push_back(FormatDate(n.On) + " " + n.Board + ": " + n.Text);
  EXPECT_EQ(news, (std::vector<std::string>{
                      "2027-01-05 Alpha: Annie of Alpha reaches level 21!",
                      "2027-01-06 Alpha: Annie of Alpha defeats the Borg!",
                      "2027-01-06 Alpha: Annie of Alpha defeats Lord Knull and wins the game!"}));
  ASSERT_EQ(st.Boards.size(), 1u);
  EXPECT_EQ(st.Boards[0].LastSequence, NextSequence(0, {2027, 1, 7}));  // three nights caught up
  EXPECT_EQ(st.Boards[0].Players[0].WonOn, (Date{2027, 1, 6}));
}

TEST_F(LeagueExchange, ASilentBoardAgesOutOfTheStandings) {
  testing::StorePlayers(*Of(kA).Dir, {testing::TestPlayer({.Alias = "Annie"})});
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(5)).Errors.empty());
  const LeagueState st = LoadState(*Of(kHub).Dir);
  EXPECT_EQ(LeagueStandings(*Of(kHub).Dir, Of(kHub).Config, st, {2027, 1, 8}).size(), 1u);
  EXPECT_TRUE(LeagueStandings(*Of(kHub).Dir, Of(kHub).Config, st, {2027, 1, 9}).empty());
}

TEST_F(LeagueExchange, RefusedPacketsAreKeptAsideUnderOurNameWithTheReason) {
  Board& hub = Of(kHub);
  fs::create_directories(hub.Config.Inbound);
  std::string tampered = EncodePacket(FromA(1), kSecretAH);
  tampered.replace(tampered.find("Annie"), 5, "Eve  ");
  temp.Write(fs::relative(hub.Config.Inbound / "aaaaaaaa.slp", temp.path()).string(), tampered);
  const std::string good = EncodePacket(FromA(2), kSecretAH);
  temp.Write(fs::relative(hub.Config.Inbound / "bbbbbbbb.slp", temp.path()).string(), good);
  temp.Write(fs::relative(hub.Config.Inbound / "cccccccc.slp", temp.path()).string(), good);
  temp.Write(fs::relative(hub.Config.Inbound / "mail.pkt", temp.path()).string(), "not ours");

  const RunReport r = Import(*hub.Dir, hub.Config, Night(5));
  EXPECT_TRUE(r.Errors.empty());
  const LeagueState st = LoadState(*hub.Dir);
  ASSERT_EQ(st.Refused.size(), 2u);
  EXPECT_EQ(st.Refused[0].Reason, "bad signature: claims to be from 99:1/1");
  EXPECT_EQ(st.Refused[0].KeptAs, "20270105-230000-1.slp");
  EXPECT_EQ(st.Refused[1].Reason, "already taken (number 2)");
  EXPECT_EQ(
      temp.Read(fs::relative(hub.Config.Refused / st.Refused[0].KeptAs, temp.path()).string()),
      tampered);
  EXPECT_EQ(st.Boards.at(0).LastSequence, 2u);
  // Only the packet that was taken left the inbound; the mailer's own file stays.
  EXPECT_EQ(InboundPackets(hub.Config.Inbound).size(), 0u);
  EXPECT_TRUE(fs::exists(hub.Config.Inbound / "mail.pkt"));
  const std::string log =
      temp.Read(fs::relative(hub.Root / "game" / "skarnoth.log", temp.path()).string());
  EXPECT_NE(log.find("league packet refused: bad signature: claims to be from 99:1/1 "
                     "[20270105-230000-1.slp]"),
            std::string::npos)
      << log;
}

// A board whose league.dat went (deleted, restored from an old backup) numbers its packets from
// the day on, so its members do not take the next nights for replays.
TEST_F(LeagueExchange, AnExportAfterItsStateWasLostIsStillTaken) {
  testing::StorePlayers(*Of(kA).Dir, {testing::TestPlayer({.Alias = "Annie", .Level = 2})});
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(5)).Errors.empty());
  fs::remove(Of(kA).Root / "game" / std::string(StateFileName));
  testing::StorePlayers(*Of(kA).Dir, {testing::TestPlayer({.Alias = "Annie", .Level = 3})});
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(6)).Errors.empty());
  const LeagueState st = LoadState(*Of(kHub).Dir);
  EXPECT_TRUE(st.Refused.empty()) << st.Refused.at(0).Reason;
  EXPECT_EQ(st.Boards.at(0).Players.at(0).Level, 3);
}

// A message base started over (skarndata reset) numbers from 1 again: its league mail still goes.
TEST_F(LeagueExchange, LeagueMailGoesOnAfterTheMessageBaseStartsOver) {
  Message m{0, 'R', "1/5/27", "CID@GAMMA", "ANNIE", "One", {"x"}};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(SaveMessage(*Of(kA).Dir, m, MessageOrigin::Typed));
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(5)).Errors.empty());
  for (const auto& [number, names] : ListMessageFiles(*Of(kA).Dir))
    for (const std::string& name : names) Of(kA).Dir->DeleteFile(name);
  Of(kA).Dir->DeleteFile(MessageIndexFileName);
  m.Subject = "Two";
  ASSERT_TRUE(SaveMessage(*Of(kA).Dir, m, MessageOrigin::Typed));
  EXPECT_TRUE(Export(*Of(kA).Dir, Of(kA).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kC).Dir, Of(kC).Config, Night(6)).Errors.empty());
  EXPECT_EQ(ListMessageFiles(*Of(kC).Dir).size(), 4u);
}

TEST_F(LeagueExchange, OneRunAtATime) {
  const auto other = Of(kA).Dir->ClaimHold(LeagueRunHold);
  ASSERT_TRUE(other);
  for (const RunReport& r :
       {Export(*Of(kA).Dir, Of(kA).Config, Night(5)), Import(*Of(kA).Dir, Of(kA).Config, Night(5))})
    EXPECT_EQ(r.Errors, (std::vector<std::string>{std::string(RunningElsewhere)}));
  EXPECT_FALSE(fs::exists(Of(kA).Config.Outbound));
}

// A packet that could not be attached (the mailer held the link) goes with the next export,
// before that night's, so the member misses nothing of the night before.
TEST_F(LeagueExchange, APacketTheMailerWouldNotTakeGoesWithTheNextExport) {
  Board& a = Of(kA);
  a.Config.BusyWaitSeconds = 0;
  testing::StorePlayers(*a.Dir, {testing::TestPlayer({.Alias = "Annie", .Level = 21})});
  const fs::path busy = a.Config.Outbound / (NodeBaseName(kHub) + ".bsy");
  temp.Write(fs::relative(busy, temp.path()).string(), "4711\n");
  const RunReport held = Export(*a.Dir, a.Config, Night(5));
  ASSERT_EQ(held.Errors.size(), 2u);  // the hub's packet and Gamma's, both for the hub's link
  EXPECT_NE(held.Errors[0].find("kept for the next export"), std::string::npos) << held.Errors[0];
  fs::remove(busy);

  const RunReport next = Export(*a.Dir, a.Config, Night(6));
  EXPECT_TRUE(next.Errors.empty());
  EXPECT_EQ(next.Lines.size(), 4u);  // two held back, two of the night
  Deliver();
  EXPECT_TRUE(Import(*Of(kHub).Dir, Of(kHub).Config, Night(6)).Errors.empty());
  Deliver();
  EXPECT_TRUE(Import(*Of(kC).Dir, Of(kC).Config, Night(6)).Errors.empty());
  for (const FtnAddress& at : {kHub, kC}) {
    const LeagueState st = LoadState(*Of(at).Dir);
    EXPECT_TRUE(st.Refused.empty());
    ASSERT_EQ(st.News.size(), 1u);
    EXPECT_EQ(st.News[0].Text, "Annie of Alpha reaches level 21!");
    EXPECT_EQ(st.Boards.at(0).LastSequence, NextSequence(0, {2027, 1, 6}));
  }
  for (const std::string& name : a.Dir->ListFiles()) EXPECT_FALSE(name.starts_with("league-held"));
}

TEST(LeagueNews, OnlyTheLastDaysAndTheNewestLinesAreKept) {
  LeagueState st;
  st.News = {{{2027, 1, 1}, "A", "old"}, {{2027, 1, 3}, "A", "kept"}};
  PruneNews(st, {2027, 1, 10});
  ASSERT_EQ(st.News.size(), 1u);
  EXPECT_EQ(st.News[0].Text, "kept");
  st.News.assign(NewsKept + 5, {{2027, 1, 10}, "A", "x"});
  st.News.back().Text = "newest";
  PruneNews(st, {2027, 1, 10});
  EXPECT_EQ(st.News.size(), NewsKept);
  EXPECT_EQ(st.News.back().Text, "newest");
}

// An inbound skarnleague may read but not change: the packet is taken once, and the sysop hears
// that it stays there.
TEST_F(LeagueExchange, APacketThatCannotLeaveTheInboundIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  Board& hub = Of(kHub);
  temp.Write(fs::relative(hub.Config.Inbound / "aaaaaaaa.slp", temp.path()).string(),
             EncodePacket(FromA(1), kSecretAH));
  fs::permissions(hub.Config.Inbound, fs::perms::owner_write, fs::perm_options::remove);
  const RunReport r = Import(*hub.Dir, hub.Config, Night(5));
  fs::permissions(hub.Config.Inbound, fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(r.Errors.size(), 1u);
  EXPECT_NE(r.Errors[0].find("cannot delete"), std::string::npos) << r.Errors[0];
  EXPECT_EQ(LoadState(*hub.Dir).Boards.at(0).LastSequence, 1u);
}

}  // namespace
}  // namespace skarn::league
