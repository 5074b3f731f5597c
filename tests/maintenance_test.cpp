// The first caller of a new day: maintenance runs on that caller's screen during login, and the
// game directory shows its work afterwards.
#include <filesystem>
#include <fstream>

#include "common/gamefiles.h"
#include "tests/harness/game.h"

namespace gametest {
namespace {

// A character who has used up the day: no fights or jumps left, knocked out.
PlayerRecord Spent(const std::string& first, const std::string& alias, int daysSincePlayed) {
  PlayerRecord p =
      skarn::testing::TestPlayer({.First = first, .Last = "Last", .Alias = alias, .Sex = 'M'});
  p.StreetFightsLeft = p.PlayerFightsLeft = p.JumpsLeft = 0;
  p.DaysSincePlayed = static_cast<std::int16_t>(daysSincePlayed);
  p.KnockedOut = 1;
  return p;
}

TEST_F(GameTest, FirstCallerOfANewMonthRunsMaintenanceOnScreen) {
  const std::vector<PlayerRecord> players = {Spent("Vic", "Vic", 0), Spent("Old", "Stale", 59),
                                             Spent("Kay", "Fresh", 3)};
  skarn::testing::StorePlayers(dir.path(), players);
  dir.Write("misc.dat", "2027\r\n1\r\n31\r\n");
  dir.Write("bathroom.dat", std::string(256, ' '));
  dir.Write("log.dat", "15 !Stale is seen in the Milky Way galaxy.\r\n");
  auto t = Caller("Vic Last", 1, "", {{"SKARNOTH_NOW", "2027-02-01T10:00:00"}});

  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  struct Shown {
    int Row;
    const char* Text;
    int Colour;
  };
  const Shown shown[] = {
      {1, "RUNNING MAINTENANCE....", 13},
      {3, "Setting up logs....", 10},
      {4, "Resetting Net-Wall....", 10},
      {5, "Resetting players....", 10},
      {6, "Deleting inactive players....", 10},
      {7, "    Stale is deleted.", 14},
      {10, "All Done!", 12},
  };
  for (const Shown& s : shown) {
    EXPECT_EQ(t->Row(s.Row), s.Text) << t->Screen();
    EXPECT_EQ(t->At(s.Row, 5).Fg, s.Colour) << s.Text;
  }
  EXPECT_EQ(t->Row(2), "");
  EXPECT_EQ(t->Row(8), "");
  EXPECT_EQ(t->Row(9), "");

  ToMainMenu(*t);
  EXPECT_EQ(
      skarn::SplitLines(dir.Read("log.dat")),
      (std::vector<std::string>{
          "14 !-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-= Universe Today =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-",
          "9 !Maintenance Runs.", "15 !Vic is seen in the Milky Way galaxy."}));
  EXPECT_EQ(dir.Read("yestlog.dat"), "15 !Stale is seen in the Milky Way galaxy.\r\n");
  EXPECT_EQ(dir.Read("misc.dat"), "2027\r\n2\r\n1\r\n");
  EXPECT_FALSE(dir.Exists("bathroom.dat"));
  Quit(*t);

  const auto after = Players();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].Alias.Str(), "Vic");
  EXPECT_EQ(after[1].Alias.Str(), "Fresh");
  for (const PlayerRecord& p : after) {
    EXPECT_EQ(static_cast<int>(p.StreetFightsLeft), 15) << p.Alias.Str();
    EXPECT_EQ(static_cast<int>(p.PlayerFightsLeft), 3) << p.Alias.Str();
    EXPECT_EQ(static_cast<int>(p.JumpsLeft), 5) << p.Alias.Str();
    EXPECT_EQ(p.KnockedOut, 0) << p.Alias.Str();
  }
  EXPECT_EQ(static_cast<int>(after[0].DaysSincePlayed), 0);  // saved again on the way out
  EXPECT_EQ(static_cast<int>(after[1].DaysSincePlayed), 4);
}

// A sysop.cfg of the right size full of 0xFF reads as -1 days until deletion: it is reported,
// and the maintenance it meets deletes by the default 60 days instead of deleting everyone.
TEST_F(GameTest, ASysopCfgOfDamagedBytesIsReportedAndMaintenanceKeepsToTheDefault) {
  const std::vector<PlayerRecord> players = {Spent("Vic", "Vic", 0), Spent("Kay", "Recent", 3),
                                             Spent("Old", "Stale", 58),
                                             Spent("Ann", "Ancient", 400)};
  std::string bytes;
  for (const PlayerRecord& p : players) bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
  dir.Write("users.dat", bytes);
  dir.Write("sysop.cfg", std::string(533, '\xFF'));
  dir.Write("misc.dat", "2027\r\n2\r\n9\r\n");
  std::filesystem::create_directories(dir.path() / "node1");
  std::ofstream(dir.path() / "node1" / "DOOR32.SYS", std::ios::binary) << Door32("Vic Last", 1);
  auto t = Start({"/N1", "/P" + (dir.path() / "node1").string()},
                 {{"SKARNOTH_NOW", "2027-02-10T10:00:00"}});

  ASSERT_TRUE(t->WaitForRaw("sysop.cfg is damaged (DaysUntilDelete is -1"));
  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  EXPECT_EQ(t->Row(5), "Deleting inactive players....") << t->Screen();
  EXPECT_EQ(t->Row(6), "    Ancient is deleted.");
  EXPECT_EQ(t->Row(7), "");
  ToMainMenu(*t);
  Quit(*t);

  std::vector<std::string> kept;
  for (const PlayerRecord& p : Players()) kept.push_back(p.Alias.Str());
  EXPECT_EQ(kept, (std::vector<std::string>{"Vic", "Recent", "Stale"}));
  EXPECT_EQ(dir.Read("sysop.cfg"), std::string(533, '\xFF'));
}

// users.dat ends in a cut-off record: the first caller of the day is told the file is damaged and
// where it was kept as it was, and the game goes on with the whole records.
TEST_F(GameTest, ACutOffUsersFileIsKeptAsideBeforeMaintenance) {
  const std::vector<PlayerRecord> players = {Spent("Vic", "Vic", 0), Spent("Kay", "Kay", 3)};
  std::string bytes;
  for (const PlayerRecord& p : players) bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
  const std::string damaged = bytes + std::string(200, '\x55');
  dir.Write("users.dat", damaged);
  dir.Write("misc.dat", "2027\r\n2\r\n9\r\n");
  std::filesystem::create_directories(dir.path() / "node1");
  std::ofstream(dir.path() / "node1" / "DOOR32.SYS", std::ios::binary) << Door32("Vic Last", 1);
  auto t = Start({"/N1", "/P" + (dir.path() / "node1").string()},
                 {{"SKARNOTH_NOW", "2027-02-10T10:00:00"}});

  PassTitle(*t);
  ASSERT_TRUE(t->WaitFor("ontinue? [T/Y/C] :"));
  EXPECT_EQ(t->Row(5),
            "users.dat is damaged (200 bytes of a cut-off record at its end): kept as it was")
      << t->Screen();
  EXPECT_EQ(t->Row(6), "in users.dat.damaged-20270210");
  EXPECT_EQ(t->At(5, 1).Fg, 12);
  ToMainMenu(*t);
  Quit(*t);

  // As it was when maintenance met it: the login had marked the caller online in place since.
  const std::string kept = dir.Read("users.dat.damaged-20270210");
  EXPECT_EQ(kept.size(), damaged.size());
  EXPECT_TRUE(kept.ends_with(std::string(200, '\x55')));
  ASSERT_EQ(Players().size(), 2u);
  EXPECT_EQ(dir.Read("users.dat").size(), bytes.size());
}

}  // namespace
}  // namespace gametest
