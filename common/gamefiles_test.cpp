#include "common/gamefiles.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

class GameFilesTest : public testing::GameDirTest {
 protected:
  // A second node that gives up at once, so a held lock shows without waiting.
  GameDir Impatient() const {
    GameDirOptions options;
    options.LockAttempts = 3;
    options.LockPause = {};
    return GameDir(root_, options);
  }
};

TEST_F(GameFilesTest, MissingFileReadsAsNothingAndAReplaceCreatesIt) {
  GameDir dir(root_);
  EXPECT_FALSE(dir.Exists("log.dat"));
  EXPECT_EQ(dir.ReadFile("log.dat"), std::nullopt);
  dir.ReplaceFile("log.dat", "12 !x\r\n");
  EXPECT_TRUE(dir.Exists("log.dat"));
  EXPECT_EQ(dir.ReadFile("log.dat"), "12 !x\r\n");
  EXPECT_EQ(Disk("log.dat"), "12 !x\r\n");
}

TEST_F(GameFilesTest, NamesAreTakenExactlyAsGiven) {
  GameDir dir(root_);
  dir.ReplaceFile("RESOURCE.ANS", "upper");
  dir.ReplaceFile("resource.ans", "lower");
  EXPECT_EQ(Disk("RESOURCE.ANS"), "upper");
  EXPECT_EQ(Disk("resource.ans"), "lower");
}

TEST_F(GameFilesTest, RecordsAreWrittenInPlaceAndAppendedOnePastTheEnd) {
  GameDir dir(root_);
  dir.WriteRecord("page.dat", 0, "aaaa");
  dir.WriteRecord("page.dat", 1, "bbbb");
  dir.WriteRecord("page.dat", 0, "cccc");
  EXPECT_EQ(Disk("page.dat"), "ccccbbbb");
  EXPECT_EQ(dir.ReadRecord("page.dat", 1, 4), "bbbb");
  EXPECT_EQ(dir.ReadRecord("page.dat", 2, 4), std::nullopt);
  EXPECT_EQ(dir.ReadRecord("page.dat", 1, 5), std::nullopt) << "a cut-off record is not read";
  EXPECT_THROW(dir.WriteRecord("page.dat", 3, "dddd"), FileError) << "would leave a gap";
  EXPECT_EQ(Disk("page.dat"), "ccccbbbb");
}

TEST_F(GameFilesTest, AppendAddsAtTheEnd) {
  GameDir dir(root_);
  dir.Append("bathroom.dat", "one");
  dir.Append("bathroom.dat", "two");
  EXPECT_EQ(Disk("bathroom.dat"), "onetwo");
  EXPECT_EQ(dir.FileSize("bathroom.dat"), 6u);
}

TEST_F(GameFilesTest, UpdateSeesTheOldContentsAndMayDecline) {
  GameDir dir(root_);
  std::optional<Bytes> seen = "unset";
  EXPECT_TRUE(dir.Update("misc.dat", [&](const std::optional<Bytes>& old) {
    seen = old;
    return std::optional<Bytes>("first");
  }));
  EXPECT_EQ(seen, std::nullopt) << "a missing file is handed over as nothing";
  EXPECT_TRUE(dir.Update("misc.dat", [&](const std::optional<Bytes>& old) {
    seen = old;
    return std::optional<Bytes>(*old + "+second");
  }));
  EXPECT_EQ(seen, "first");
  EXPECT_FALSE(dir.Update("misc.dat", [](const std::optional<Bytes>&) { return std::nullopt; }));
  EXPECT_EQ(Disk("misc.dat"), "first+second");
}

TEST_F(GameFilesTest, NamesThatLeaveTheDirectoryAreRefused) {
  GameDir dir(root_);
  for (std::string bad : {"", "sub/users.dat", "..", "../users.dat", "x..y", ".skarnoth.lock"}) {
    EXPECT_THROW((void)dir.ReadFile(bad), FileError) << bad;
    EXPECT_THROW(dir.ReplaceFile(bad, "x"), FileError) << bad;
  }
}

TEST_F(GameFilesTest, DeleteIsSilentWhenThereIsNothingToDelete) {
  GameDir dir(root_);
  EXPECT_FALSE(dir.DeleteFile("!7.pag"));
  dir.ReplaceFile("!7.pag", "X");
  EXPECT_TRUE(dir.DeleteFile("!7.pag"));
  EXPECT_FALSE(dir.Exists("!7.pag"));
}

TEST_F(GameFilesTest, RenameReplacesTheTargetAndReportsAMissingSource) {
  GameDir dir(root_);
  EXPECT_FALSE(dir.RenameFile("log.dat", "yestlog.dat"));
  dir.ReplaceFile("log.dat", "today");
  dir.ReplaceFile("yestlog.dat", "yesterday");
  EXPECT_TRUE(dir.RenameFile("log.dat", "yestlog.dat"));
  EXPECT_FALSE(dir.Exists("log.dat"));
  EXPECT_EQ(Disk("yestlog.dat"), "today");
}

TEST_F(GameFilesTest, TheListingNamesTheFilesButNotTheLockFileNorFolders) {
  GameDir dir(root_);
  EXPECT_TRUE(dir.ListFiles().empty());
  dir.ReplaceFile("users.dat", "u");
  dir.ReplaceFile("7.Msg", "m");
  fs::create_directory(root_ / "node1");
  std::vector<std::string> names = dir.ListFiles();
  std::sort(names.begin(), names.end());
  EXPECT_TRUE(fs::exists(root_ / ".skarnoth.lock"));
  EXPECT_EQ(names, (std::vector<std::string>{"7.Msg", "users.dat"}));
}

TEST_F(GameFilesTest, AFileGuardedByAnothersLockIsReplacedWhole) {
  GameDir dir(root_);
  dir.WithExclusive("messages.dat", [](LockedFile& f) { f.ReplaceGuarded("1.Msg", "first"); });
  dir.WithExclusive("messages.dat", [](LockedFile& f) { f.ReplaceGuarded("1.Msg", "second"); });
  EXPECT_EQ(Disk("1.Msg"), "second");
  EXPECT_EQ(dir.ListFiles().size(), 1u) << "no temporary file is left";
}

TEST_F(GameFilesTest, FilesOutsideTheGameNamesGoWhereThePathSays) {
  GameDir dir(root_);
  fs::create_directory(root_ / "bbs");
  dir.ReplaceFileAt("SCORES.ANS", "here");
  dir.ReplaceFileAt(root_ / "bbs" / "SCORES.ASC", "there");
  EXPECT_EQ(Disk("SCORES.ANS"), "here");
  EXPECT_EQ(Disk("bbs/SCORES.ASC"), "there");
}

TEST_F(GameFilesTest, AHeldLockEndsInTheLockStopAfterTheLastAttempt) {
  GameDir other = Impatient();
  GameDir(root_).ReplaceFile("users.dat", "old");
  {
    testing::HeldLock held(root_, "users.dat");
    try {
      (void)other.ReadFile("users.dat");
      ADD_FAILURE() << "read while another node held the file";
    } catch (const LockStop& stop) {
      EXPECT_EQ(stop.File, "users.dat");
    }
    EXPECT_THROW(other.ReplaceFile("users.dat", "new"), LockStop);
    EXPECT_FALSE(other.DeleteFile("users.dat")) << "a delete gives up without a word";
    EXPECT_EQ(other.ReadFile("page.dat"), std::nullopt) << "other files stay usable";
  }
  EXPECT_EQ(other.ReadFile("users.dat"), "old") << "usable again once released";
}

TEST_F(GameFilesTest, ReadersShareButAWriterWaitsForThem) {
  GameDir a(root_);
  GameDir b = Impatient();
  a.ReplaceFile("log.dat", "news");
  a.WithShared("log.dat", [&](const LockedFile& f) {
    EXPECT_EQ(f.ReadAll(), "news");
    EXPECT_EQ(b.ReadFile("log.dat"), "news");
    EXPECT_THROW(b.Append("log.dat", "more"), LockStop);
  });
}

TEST_F(GameFilesTest, AnotherProcessHoldingTheLockStopsUs) {
  {
    testing::HeldLock held(root_, "page.dat", testing::HeldLock::Holder::Process);
    EXPECT_THROW((void)Impatient().ReadFile("page.dat"), LockStop);
  }
  EXPECT_EQ(Impatient().ReadFile("page.dat"), std::nullopt);
}

// A node killed in the middle of a replace leaves the file whole: old before the rename, new after.
TEST_F(GameFilesTest, ANodeKilledDuringAReplaceLeavesOldOrNewNeverAMix) {
  const std::string oldBytes(5000, 'o');
  const std::string newBytes(7000, 'n');
  struct Case {
    ReplaceStep Step;
    bool NewExpected;
  };
  for (Case c : {Case{ReplaceStep::TempHalfWritten, false}, Case{ReplaceStep::TempWritten, false},
                 Case{ReplaceStep::Renamed, true}}) {
    GameDir(root_).ReplaceFile("log.dat", oldBytes);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      GameDirOptions options;
      options.OnReplaceStep = [&](ReplaceStep step) {
        if (step != c.Step) return;
        char x = 'k';
        (void)!::write(ready[1], &x, 1);
        for (;;) ::pause();  // wait here to be killed
      };
      GameDir dir(root_, options);
      dir.Update("log.dat", [&](const std::optional<Bytes>&) { return newBytes; });
      ::_exit(0);
    }
    char x;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    EXPECT_EQ(Disk("log.dat"), c.NewExpected ? newBytes : oldBytes)
        << "killed at step " << static_cast<int>(c.Step);
    // The dead node's lock is gone with it.
    EXPECT_TRUE(Impatient().Update("log.dat", [](const std::optional<Bytes>& old) {
      return std::optional<Bytes>(*old + "!");
    }));
  }
}

TEST(SplitLines, ReadsCrLfAndLoneLfAndAnUnendedLastLine) {
  struct Case {
    std::string Text;
    std::vector<std::string> Lines;
  };
  for (const Case& c : std::vector<Case>{
           {"", {}},
           {"a\r\nb\r\n", {"a", "b"}},
           {"a\nb", {"a", "b"}},
           {"\r\n", {""}},
           {"a\r\n\r\n", {"a", ""}},
           {"  x \r\n", {"  x "}},
       }) {
    EXPECT_EQ(SplitLines(c.Text), c.Lines) << c.Text;
  }
  EXPECT_EQ(JoinLines({"a", "", " b"}), "a\r\n\r\n b\r\n");
}

}  // namespace
}  // namespace skarn
