#include "common/settings.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/game_dir.h"
#include "common/testing/records.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public testing::GameDirTest {
 protected:
  // Five nodes, each a process of its own, claim `day` at once: for each, 1 when it was told to
  // run the maintenance, 0 when not (-1: it did not end well).
  std::vector<int> NodesClaimingTheDay(const DateTime& day) {
    std::vector<pid_t> children;
    for (int i = 0; i < 5; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        GameDir dir(root_);
        ::_exit(ClaimNewDay(dir, day).RunMaintenance ? 1 : 0);
      }
      children.push_back(pid);
    }
    std::vector<int> runs;
    for (const pid_t pid : children) {
      int status = 0;
      const bool ended = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status);
      runs.push_back(ended ? WEXITSTATUS(status) : -1);
    }
    return runs;
  }
};

std::string Pascal(std::string_view text, std::size_t width) {
  std::string out(1, static_cast<char>(text.size()));
  out += text;
  out.resize(width + 1, '\0');
  return out;
}

TEST_F(SettingsTest, WithoutSysopCfgTheDefaultsAreUsedAndWritten) {
  GameDir dir(root_);
  SettingsLoad load = LoadSettings(dir);
  EXPECT_TRUE(load.Message.empty());
  EXPECT_EQ(load.Settings.StreetFightsPerDay, 15);
  EXPECT_EQ(load.Settings.PlayerFightsPerDay, 3);
  EXPECT_EQ(load.Settings.JumpsPerDay, 5);
  EXPECT_EQ(load.Settings.ReservedName.View(), "SYSOP");
  EXPECT_EQ(load.Settings.AnsiBulletinPath.View(), "SCORES.ANS");
  EXPECT_EQ(load.Settings.AsciiBulletinPath.View(), "SCORES.ASC");
  EXPECT_EQ(load.Settings.DaysUntilDelete, 60);

  const std::string expected = std::string("\x0f\x03\x05", 3) + Pascal("SYSOP", 15) +
                               Pascal("SCORES.ANS", 255) + Pascal("SCORES.ASC", 255) +
                               std::string("\x3c\x00", 2);
  ASSERT_EQ(expected.size(), 533u);
  EXPECT_EQ(Disk("sysop.cfg"), expected);
}

SettingsRecord Custom() {
  SettingsRecord s = DefaultSettings();
  s.StreetFightsPerDay = 20;
  s.PlayerFightsPerDay = 1;
  s.JumpsPerDay = 9;
  s.AnsiBulletinPath.Set("/bbs/bull/SCORES.ANS");
  s.DaysUntilDelete = 365;
  return s;
}

TEST_F(SettingsTest, TheSysopsSettingsAreReadAndLeftAlone) {
  GameDir dir(root_);
  SaveSettings(dir, Custom());
  WriteDisk("sysop.cfg", Disk("sysop.cfg") + "tail");  // a longer file is read by its first record
  SettingsLoad load = LoadSettings(dir);
  EXPECT_TRUE(load.Message.empty());
  EXPECT_EQ(testing::RecordBytes(load.Settings), testing::RecordBytes(Custom()));
  EXPECT_EQ(Disk("sysop.cfg"), testing::RecordBytes(Custom()) + "tail");
}

// Every node reads the settings as it starts: one reading them does not hold up another (only a
// missing file is written, under the exclusive lock).
TEST_F(SettingsTest, NodesStartingTogetherReadTheSettingsWithoutWaitingForEachOther) {
  GameDir reading(root_);
  SaveSettings(reading, Custom());
  reading.WithShared("sysop.cfg", [&](const LockedFile&) {
    GameDir starting = Impatient();
    const SettingsLoad load = LoadSettings(starting);
    EXPECT_TRUE(load.Message.empty());
    EXPECT_EQ(testing::RecordBytes(load.Settings), testing::RecordBytes(Custom()));
  });
}

TEST_F(SettingsTest, ACutShortSysopCfgIsReportedAndKeptWhileTheDefaultsStandIn) {
  const std::string whole = testing::RecordBytes(Custom());
  for (std::size_t length = 0; length < whole.size(); ++length) {
    WriteDisk("sysop.cfg", whole.substr(0, length));
    GameDir dir(root_);
    SettingsLoad load = LoadSettings(dir);
    EXPECT_NE(load.Message.find("sysop.cfg is damaged"), std::string::npos) << length;
    EXPECT_EQ(testing::RecordBytes(load.Settings), testing::RecordBytes(DefaultSettings()))
        << length;
    ASSERT_EQ(Disk("sysop.cfg"), whole.substr(0, length)) << "nothing stored is lost";
  }
}

// The right size, but a value no sysop means: reported, the default used for it, the rest as
// stored, the file left alone.
TEST_F(SettingsTest, AValueOutsideItsRangeIsReportedAndItsDefaultUsed) {
  struct Case {
    const char* What;
    std::string File;
    std::int16_t Days;  // DaysUntilDelete used
    bool Damaged;
  };
  const auto withDays = [](int days) {
    SettingsRecord s = Custom();
    s.DaysUntilDelete = static_cast<std::int16_t>(days);
    return testing::RecordBytes(s);
  };
  const std::vector<Case> cases = {
      {"every byte 0xFF", std::string(533, '\xFF'), 60, true},
      {"no days", withDays(0), 60, true},
      {"minus one day", withDays(-1), 60, true},
      {"the lowest number", withDays(-32768), 60, true},
      {"one day", withDays(1), 1, false},
      {"the highest number", withDays(32767), 32767, false},
  };
  for (const Case& c : cases) {
    WriteDisk("sysop.cfg", c.File);
    GameDir dir(root_);
    const SettingsLoad load = LoadSettings(dir);
    EXPECT_EQ(load.Settings.DaysUntilDelete, c.Days) << c.What;
    if (c.Damaged) {
      EXPECT_NE(load.Message.find("sysop.cfg is damaged"), std::string::npos) << c.What;
      EXPECT_NE(load.Message.find("DaysUntilDelete"), std::string::npos) << load.Message;
    } else {
      EXPECT_EQ(load.Message, "") << c.What;
    }
    EXPECT_EQ(Disk("sysop.cfg"), c.File) << "nothing stored is lost: " << c.What;
  }
  // The values in range are the file's own.
  WriteDisk("sysop.cfg", std::string(533, '\xFF'));
  GameDir dir(root_);
  const SettingsLoad load = LoadSettings(dir);
  EXPECT_EQ(load.Settings.StreetFightsPerDay, 255);
  EXPECT_EQ(load.Settings.PlayerFightsPerDay, 255);
  EXPECT_EQ(load.Settings.JumpsPerDay, 255);
}

TEST(MaintenanceDate, ANewDayUnlessEveryStoredFieldIsAtLeastTodays) {
  struct Case {
    std::optional<Date> Stored;
    Date Today;
    bool NewDay;
  };
  for (const Case& c : std::vector<Case>{
           {std::nullopt, {2026, 12, 22}, true},
           {Date{2026, 12, 22}, {2026, 12, 22}, false},
           {Date{2026, 1, 31}, {2026, 2, 1}, true},
           {Date{2026, 12, 31}, {2027, 1, 1}, true},
           {Date{2026, 12, 21}, {2026, 12, 22}, true},
           // Each field on its own: a later stored month with an earlier day still runs.
           {Date{2026, 3, 15}, {2026, 2, 20}, true},
           {Date{2026, 12, 31}, {2026, 11, 30}, false},
       }) {
    EXPECT_EQ(IsNewDay(c.Stored, c.Today), c.NewDay)
        << (c.Stored ? std::to_string(c.Stored->Year) + "-" + std::to_string(c.Stored->Month) +
                           "-" + std::to_string(c.Stored->Day)
                     : "none")
        << " vs " << c.Today.Year << "-" << c.Today.Month << "-" << c.Today.Day;
  }
}

TEST_F(SettingsTest, TheMaintenanceDateIsThreeLines) {
  GameDir dir(root_);
  EXPECT_EQ(ReadMaintenanceDate(dir).Stored, std::nullopt);
  EXPECT_TRUE(ReadMaintenanceDate(dir).Message.empty()) << "missing is not damaged";
  WriteMaintenanceDate(dir, {2026, 2, 1});
  EXPECT_EQ(Disk("misc.dat"), "2026\r\n2\r\n1\r\n");
  EXPECT_EQ(ReadMaintenanceDate(dir).Stored, (Date{2026, 2, 1}));
  for (const char* fine : {"2026\n2\n1\n", " 2026 \r\n 2\r\n1\r\nextra\r\n"}) {
    WriteDisk("misc.dat", fine);
    EXPECT_EQ(ReadMaintenanceDate(dir).Stored, (Date{2026, 2, 1})) << fine;
  }
}

// The date is only ever put in place whole, by a rename, so a login reads it with no lock: it is
// not held up by a node claiming the day, and a read begun before a claim reads the old date whole.
TEST_F(SettingsTest, TheMaintenanceDateIsReadWithNoLockAndOnlyEverReplacedWhole) {
  GameDir dir(root_);
  WriteMaintenanceDate(dir, {2026, 12, 21});
  std::ifstream begun(root_ / "misc.dat", std::ios::binary);
  ASSERT_TRUE(ClaimNewDay(dir, {2026, 12, 22}).RunMaintenance);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(begun), {}), "2026\r\n12\r\n21\r\n")
      << "the claim put a new file in place, the old one is left whole";

  GameDirOptions noWait;
  noWait.LockWait = std::chrono::milliseconds(0);
  GameDir login(root_, noWait);
  dir.WithExclusive("misc.dat", [&](LockedFile&) {
    EXPECT_EQ(ReadMaintenanceDate(login).Stored, (Date{2026, 12, 22}));
  });
}

// The copies of misc.dat kept in the game directory, by name.
std::vector<std::string> KeptDates(const GameDir& dir) {
  std::vector<std::string> kept;
  for (const std::string& name : dir.ListFiles())
    if (name.starts_with("misc.dat.damaged-")) kept.push_back(name);
  return kept;
}

TEST_F(SettingsTest, ADamagedMaintenanceDateIsKeptAsideAndRunsNoMaintenance) {
  // A date cut inside its last line reads as an earlier day ("1" of "12"): a whole date ends
  // every line.
  for (const char* bad : {"", "2026\r\n12\r\n", "2026\r\n12\r\n1", "2026\n2\n1", "x\r\n1\r\n1\r\n",
                          "2026\r\n13\r\n1\r\n", "2026\r\n0\r\n5\r\n", "2026\r\n12\r\n32\r\n",
                          "2026\r\n12\r\n2 2\r\n"}) {
    SCOPED_TRACE(bad);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    GameDir dir(root_);
    WriteDisk("misc.dat", bad);
    MaintenanceDateRead read = ReadMaintenanceDate(dir);
    EXPECT_EQ(read.Stored, std::nullopt);
    EXPECT_NE(read.Message.find("misc.dat is damaged"), std::string::npos);
    NewDayClaim claim = ClaimNewDay(dir, {2026, 12, 22, 2, 9, 5, 0, 0});
    EXPECT_FALSE(claim.RunMaintenance) << "nothing is deleted or turned over on its word";
    EXPECT_EQ(claim.Message,
              "misc.dat is damaged (it should hold three whole lines: year, month, day): kept "
              "as it was in misc.dat.damaged-20261222; today's maintenance does not run");
    EXPECT_EQ(Disk("misc.dat.damaged-20261222"), bad);
    EXPECT_EQ(Disk("misc.dat"), "2026\r\n12\r\n22\r\n") << "tomorrow runs as always";
    EXPECT_FALSE(ClaimNewDay(dir, {2026, 12, 22}).RunMaintenance);
    EXPECT_TRUE(ClaimNewDay(dir, {2026, 12, 23}).RunMaintenance);
    EXPECT_EQ(KeptDates(dir).size(), 1u);
  }
}

TEST_F(SettingsTest, NodesStartingTogetherOnADamagedDateKeepOneCopyAndNoneRunsMaintenance) {
  WriteDisk("misc.dat", "2026\r\n12\r\n2");
  EXPECT_EQ(NodesClaimingTheDay({2026, 12, 22}), std::vector<int>(5, 0));
  GameDir dir(root_);
  ASSERT_EQ(KeptDates(dir).size(), 1u);
  EXPECT_EQ(Disk(KeptDates(dir)[0]), "2026\r\n12\r\n2");
  EXPECT_EQ(Disk("misc.dat"), "2026\r\n12\r\n22\r\n");
}

TEST_F(SettingsTest, OnlyOneOfTheNodesStartingOnANewDayRunsMaintenance) {
  WriteDisk("misc.dat", "2026\r\n12\r\n21\r\n");
  const std::vector<int> runs = NodesClaimingTheDay({2026, 12, 22});
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), 1);
  EXPECT_EQ(std::count(runs.begin(), runs.end(), 0), 4);
  EXPECT_EQ(Disk("misc.dat"), "2026\r\n12\r\n22\r\n");
}

}  // namespace
}  // namespace skarn
