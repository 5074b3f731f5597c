#include "common/gamefiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using GameFilesTest = testing::GameDirTest;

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

TEST_F(GameFilesTest, AWholeFileIsReadToItsLastByteWhateverItsSize) {
  GameDir dir(root_);
  for (const std::size_t size : {0, 1, 288, 289, 4095, 4096, 4097, 70000}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    WriteDisk("users.dat", bytes);
    EXPECT_EQ(dir.ReadFile("users.dat"), bytes) << size << " bytes";
    dir.WithExclusive("users.dat", [&](LockedFile& f) {
      EXPECT_EQ(f.ReadAll(), bytes) << size << " bytes under the exclusive lock";
      f.Append("z");
      EXPECT_EQ(f.Size(), size + 1) << "the size follows this lock's own writes";
      EXPECT_EQ(f.ReadAll(), bytes + "z");
    });
  }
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
  for (std::string bad :
       {"", "sub/users.dat", "..", "../users.dat", "x..y", ".skarnoth.lock", ".skarnoth.hold"}) {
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
  const std::optional<Presence> hold = dir.ClaimPresence(1, 1);
  std::vector<std::string> names = dir.ListFiles();
  std::sort(names.begin(), names.end());
  EXPECT_TRUE(fs::exists(root_ / ".skarnoth.lock"));
  EXPECT_TRUE(fs::exists(root_ / ".skarnoth.hold"));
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

}  // namespace
}  // namespace skarn
