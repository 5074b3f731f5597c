#include "upgrade/convert.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"
#include "common/testing/records.h"
#include "common/users.h"

namespace skarn::upgrade {
namespace {

using testing::NumberedPlayer;
using testing::RecordBytes;
using testing::TestPlayer;

// An older record: today's bytes 0..283 of `p`, then its WonGame.
std::string OldBytes(const PlayerRecord& p) {
  const std::string now = RecordBytes(p);
  return now.substr(0, offsetof(PlayerRecord, PageCode)) +
         std::string(1, static_cast<char>(p.WonGame));
}

std::string OldFile(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += OldBytes(NumberedPlayer(i));
  return bytes;
}

std::string CurrentFile(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += RecordBytes(NumberedPlayer(i));
  return bytes;
}

OldPlayerRecord AsOld(const std::string& bytes) {
  OldPlayerRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  return r;
}

TEST(UpgradeRecord, KeepsTheFirst284BytesMovesWonGameAndZeroesTheNewFields) {
  for (const Bool won : {Bool{0}, Bool{1}}) {
    PlayerRecord p = TestPlayer({.Alias = "Vega", .Experience = 123456, .Filler = 0xAB});
    p.Loknars = 7;
    p.WonGame = won;
    const std::string old = OldBytes(p);
    ASSERT_EQ(old.size(), OldRecordSize);

    const PlayerRecord now = UpgradeRecord(AsOld(old));
    const std::string bytes = RecordBytes(now);
    EXPECT_EQ(bytes.substr(0, 284), old.substr(0, 284)) << "won " << int(won);
    EXPECT_EQ(now.Alias.View(), "Vega");
    EXPECT_EQ(now.Experience, 123456);
    EXPECT_EQ(now.Loknars, 7);
    EXPECT_EQ(bytes[284], 0) << "PageCode";
    EXPECT_EQ(bytes[285], static_cast<char>(won)) << "WonGame";
    EXPECT_EQ(bytes.substr(286), std::string(3, '\0')) << "ExpertMode, Online, Busy";
  }
}

struct JudgeCase {
  std::string Name;
  std::string Bytes;
  UsersFormat Expected;
};

class JudgeUsersFileTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeUsersFileTest, TellsTheFormatBySizeAndContents) {
  EXPECT_EQ(JudgeUsersFile(GetParam().Bytes), GetParam().Expected);
}

std::string Zeros(std::size_t n) { return std::string(n, '\0'); }

// A current record whose node is on slot 5: byte 284 is no WonGame flag.
std::string OnlineCurrent() {
  PlayerRecord p = NumberedPlayer(1);
  p.PageCode = 5;
  p.Online = 1;
  return RecordBytes(p);
}

// 82,365 bytes is 289 older records and 285 current ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeUsersFileTest,
    ::testing::Values(
        JudgeCase{"OneOlderRecord", OldFile(1), UsersFormat::Older},
        JudgeCase{"ThreeOlderRecords", OldFile(3), UsersFormat::Older},
        JudgeCase{"OneCurrentRecord", CurrentFile(1), UsersFormat::Current},
        JudgeCase{"ThreeCurrentRecords", CurrentFile(3), UsersFormat::Current},
        JudgeCase{"OnlineCurrentRecord", OnlineCurrent(), UsersFormat::Current},
        JudgeCase{"OlderWithCutOffEnd", OldFile(3) + "abc", UsersFormat::Older},
        JudgeCase{"CurrentWithCutOffEnd", CurrentFile(3) + "abc", UsersFormat::Current},
        JudgeCase{"Empty", "", UsersFormat::Unknown},
        JudgeCase{"BothSizesOlderRecords", OldFile(289), UsersFormat::Older},
        JudgeCase{"BothSizesCurrentRecords", CurrentFile(285), UsersFormat::Current},
        JudgeCase{"BothSizesNoRecords", Zeros(82365), UsersFormat::Unknown},
        JudgeCase{"NeitherSizeNoRecords", Zeros(1000), UsersFormat::Unknown},
        // Sensible older records, yet a size only the current format fits.
        JudgeCase{"OlderContentsCurrentSize", OldFile(3) + Zeros(12), UsersFormat::Unknown}),
    [](const ::testing::TestParamInfo<JudgeCase>& c) { return c.param.Name; });

class ConvertTest : public testing::GameDirTest {
 protected:
  ConvertOptions Options(bool forceOld = false) const {
    ConvertOptions options;
    options.ForceOld = forceOld;
    options.Files.Sync = false;
    options.Files.LockWait = std::chrono::milliseconds(2);
    return options;
  }
  Conversion Convert(bool forceOld = false) const {
    return ConvertUsersFile(root_, Options(forceOld));
  }
};

TEST_F(ConvertTest, ThreeOlderRecordsBecome867BytesWithTheirFieldsInPlace) {
  std::vector<PlayerRecord> players = {NumberedPlayer(1), NumberedPlayer(2), NumberedPlayer(3)};
  players[1].WonGame = 1;
  players[2].Loknars = 42;
  std::string old;
  for (const PlayerRecord& p : players) old += OldBytes(p);
  WriteDisk("users.dat", old);

  const Conversion result = Convert();

  EXPECT_TRUE(result.Converted) << result.Message;
  EXPECT_EQ(result.Records, 3);
  EXPECT_EQ(result.DroppedBytes, 0u);
  const std::string now = Disk("users.dat");
  ASSERT_EQ(now.size(), 867u);
  for (int i = 0; i < 3; ++i) {
    const std::string record = now.substr(i * 289, 289);
    EXPECT_EQ(record.substr(0, 284), old.substr(i * 285, 284)) << "record " << i + 1;
    EXPECT_EQ(record[284], 0) << "PageCode of record " << i + 1;
    EXPECT_EQ(record[285], i == 1 ? 1 : 0) << "WonGame of record " << i + 1;
    EXPECT_EQ(record.substr(286), Zeros(3)) << "record " << i + 1;
  }
  const std::vector<PlayerRecord> stored = testing::StoredPlayers(root_);
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].Alias.View(), "Player1");
  EXPECT_EQ(stored[2].Alias.View(), "Player3");
  EXPECT_EQ(stored[2].Loknars, 42);
  EXPECT_EQ(stored[1].WonGame, 1);
  EXPECT_EQ(Disk(std::string(BackupFileName)), old);
  EXPECT_NE(result.Message.find("users.dat.285"), std::string::npos) << result.Message;
}

TEST_F(ConvertTest, BytesAfterTheLastWholeOlderRecordAreDroppedAndCounted) {
  const std::string old = OldFile(3) + std::string(100, 'x');
  WriteDisk("users.dat", old);

  const Conversion result = Convert();

  EXPECT_TRUE(result.Converted) << result.Message;
  EXPECT_EQ(result.DroppedBytes, 100u);
  EXPECT_NE(result.Message.find("Dropped 100 bytes"), std::string::npos) << result.Message;
  EXPECT_EQ(Disk("users.dat").size(), 867u);
  EXPECT_EQ(testing::StoredPlayers(root_).size(), 3u);
  EXPECT_EQ(Disk(std::string(BackupFileName)), old) << "the cut-off bytes are kept in the backup";
}

TEST_F(ConvertTest, ACurrentFileIsRefusedAndLeftAsItIs) {
  const std::string current = CurrentFile(3);
  WriteDisk("users.dat", current);

  const Conversion result = Convert();

  EXPECT_FALSE(result.Converted);
  EXPECT_NE(result.Message.find("already in the current"), std::string::npos) << result.Message;
  EXPECT_EQ(Disk("users.dat"), current);
  EXPECT_FALSE(dir_.Exists(BackupFileName));
}

TEST_F(ConvertTest, AFileOfBothSizesIsDecidedByItsRecords) {
  struct Case {
    std::string Name;
    std::string Bytes;
    bool ForceOld;
    bool Converted;
  };
  const std::vector<Case> cases = {
      {"OlderRecords", OldFile(289), false, true},
      {"CurrentRecords", CurrentFile(285), false, false},
      {"CurrentRecordsForced", CurrentFile(285), true, false},
      {"UnreadableRecords", Zeros(82365), false, false},
      {"UnreadableRecordsForced", Zeros(82365), true, true},
      {"EmptyFile", "", false, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / BackupFileName);
    WriteDisk("users.dat", c.Bytes);

    const Conversion result = Convert(c.ForceOld);

    EXPECT_EQ(result.Converted, c.Converted) << c.Name << ": " << result.Message;
    if (c.Converted) {
      EXPECT_EQ(Disk("users.dat").size(), c.Bytes.size() / 285 * 289) << c.Name;
      EXPECT_EQ(Disk(std::string(BackupFileName)), c.Bytes) << c.Name;
    } else {
      EXPECT_EQ(Disk("users.dat"), c.Bytes) << c.Name;
      EXPECT_FALSE(dir_.Exists(BackupFileName)) << c.Name;
    }
  }
}

TEST_F(ConvertTest, AnUndecidedFileNamesTheSwitchThatConvertsIt) {
  WriteDisk("users.dat", Zeros(82365));
  const Conversion result = Convert();
  EXPECT_FALSE(result.Converted);
  EXPECT_NE(result.Message.find("--force-old"), std::string::npos) << result.Message;
}

TEST_F(ConvertTest, IsRefusedWhileANodeHoldsItsSlot) {
  const std::string old = OldFile(2);
  WriteDisk("users.dat", old);
  GameDir game(root_);
  std::optional<Presence> node = game.ClaimPresence(7, 3);
  ASSERT_TRUE(node);

  const Conversion result = Convert();

  EXPECT_FALSE(result.Converted);
  EXPECT_NE(result.Message.find("node 3"), std::string::npos) << result.Message;
  EXPECT_EQ(Disk("users.dat"), old);
  EXPECT_FALSE(dir_.Exists(BackupFileName));

  node.reset();  // the node has ended
  EXPECT_TRUE(Convert().Converted);
}

TEST_F(ConvertTest, IsRefusedWhileTheUsersFileLockIsHeld) {
  const std::string old = OldFile(2);
  WriteDisk("users.dat", old);
  testing::HeldLock held(root_, "users.dat", testing::HeldLock::Holder::Process);

  const Conversion result = Convert();

  EXPECT_FALSE(result.Converted);
  EXPECT_NE(result.Message.find("in use"), std::string::npos) << result.Message;
  EXPECT_EQ(Disk("users.dat"), old);
  EXPECT_FALSE(dir_.Exists(BackupFileName));
}

TEST_F(ConvertTest, AMissingOrUnreadableUsersFileIsAClearFailure) {
  struct Case {
    std::string Name;
    std::function<void()> Make;
    std::string Says;
  };
  const std::vector<Case> cases = {
      {"Missing", [] {}, "There is no users.dat"},
      // A folder in its place cannot be read as a file, whoever runs the test.
      {"Unreadable", [&] { std::filesystem::create_directory(root_ / "users.dat"); },
       "Cannot convert users.dat"},
  };
  for (const Case& c : cases) {
    c.Make();
    const Conversion result = Convert();
    EXPECT_FALSE(result.Converted) << c.Name;
    EXPECT_NE(result.Message.find(c.Says), std::string::npos) << c.Name << ": " << result.Message;
    EXPECT_FALSE(dir_.Exists(BackupFileName)) << c.Name;
  }
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "users.dat"));
}

TEST_F(ConvertTest, ABackupThatIsNotACopyIsNeverWrittenOver) {
  const std::string old = OldFile(2);
  WriteDisk("users.dat", old);
  WriteDisk(std::string(BackupFileName), "the sysop's own file");

  const Conversion result = Convert();

  EXPECT_FALSE(result.Converted);
  EXPECT_NE(result.Message.find("move it away"), std::string::npos) << result.Message;
  EXPECT_EQ(Disk("users.dat"), old);
  EXPECT_EQ(Disk(std::string(BackupFileName)), "the sysop's own file");
}

// Runs the conversion in a child; the child ends as `inChild` lets it. The child's exit status.
template <class Setup>
int InChild(const std::filesystem::path& root, ConvertOptions options, Setup inChild) {
  const pid_t child = ::fork();
  if (child == 0) {
    inChild(options);
    const Conversion result = ConvertUsersFile(root, options);
    ::_exit(result.Converted ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// The tool killed at every step of its two replaces: the backup's, then users.dat's.
TEST_F(ConvertTest, KilledAtAnyStepBeforeTheRenameLeavesUsersDatAsItWas) {
  const std::string old = OldFile(3);
  struct Case {
    std::string Name;
    int Step;  // the hook's call at which the tool dies, from 1
    bool Renamed;
  };
  const std::vector<Case> cases = {
      {"BackupHalfWritten", 1, false}, {"BackupWritten", 2, false},
      {"BackupRenamed", 3, false},     {"UsersTempHalfWritten", 4, false},
      {"UsersTempWritten", 5, false},  {"UsersRenamed", 6, true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(root_ / BackupFileName);
    WriteDisk("users.dat", old);

    const int status = InChild(root_, Options(), [&](ConvertOptions& options) {
      options.Files.OnReplaceStep = [step = c.Step, calls = 0](ReplaceStep) mutable {
        if (++calls == step) ::raise(SIGKILL);
      };
    });

    ASSERT_TRUE(WIFSIGNALED(status)) << c.Name;
    if (!c.Renamed) {
      EXPECT_EQ(Disk("users.dat"), old) << c.Name;
    } else {
      EXPECT_EQ(Disk("users.dat").size(), 867u) << c.Name;
      EXPECT_EQ(Disk(std::string(BackupFileName)), old) << c.Name;
    }
    // Run again, the sysop finishes the job (or is told it is done).
    const Conversion again = Convert();
    EXPECT_EQ(again.Converted, !c.Renamed) << c.Name << ": " << again.Message;
    EXPECT_EQ(Disk("users.dat").size(), 867u) << c.Name;
    EXPECT_EQ(Disk(std::string(BackupFileName)), old) << c.Name;
  }
}

// A file size limit stands in for a full disk: the write fails part-way.
TEST_F(ConvertTest, AFullDiskLeavesUsersDatAsItWas) {
  const std::string old = OldFile(3);  // 855 bytes; the new file is 867
  struct Case {
    std::string Name;
    rlim_t Limit;
  };
  for (const Case& c :
       {Case{"WhileKeepingTheOlderFile", 400}, Case{"WhileWritingTheNewFile", 860}}) {
    std::filesystem::remove(root_ / BackupFileName);
    WriteDisk("users.dat", old);

    const int status = InChild(root_, Options(), [&](ConvertOptions&) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.Limit, c.Limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });

    ASSERT_TRUE(WIFEXITED(status)) << c.Name;
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.Name;
    EXPECT_EQ(Disk("users.dat"), old) << c.Name;
    for (const std::string& name : GameDir(root_).ListFiles()) {
      EXPECT_FALSE(name.ends_with(".tmp")) << c.Name << ": " << name << " left behind";
    }
  }
}

}  // namespace
}  // namespace skarn::upgrade
