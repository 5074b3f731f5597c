#include "common/gamefiles/refusal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using GameFilesTest = testing::GameDirTest;

// What may be planted under a game file's name by whoever can write in the game folder, against
// every way the game and the editor open a game file: each is refused with a message naming the
// file, nothing outside the game directory is read or written, and no open hangs or runs on.
TEST_F(GameFilesTest, AGameFileThatIsNoRegularFileInTheGameDirectoryIsRefused) {
  const door::testing::TempDir outside;
  const fs::path secret = outside.path() / "passwd";
  struct Plant {
    const char* What;
    std::function<void(const fs::path&)> Make;
  };
  const std::vector<Plant> plants = {
      {"a link out of the game directory",
       [&](const fs::path& at) { fs::create_symlink(secret, at); }},
      {"a relative link out",
       [&](const fs::path& at) { fs::create_symlink(fs::relative(secret, at.parent_path()), at); }},
      {"a link through a linked folder",
       [&](const fs::path& at) {
         fs::create_directory_symlink(outside.path(), at.parent_path() / "away");
         fs::create_symlink("away/passwd", at);
       }},
      {"a link to a file not there yet",
       [&](const fs::path& at) { fs::create_symlink(outside.path() / "new", at); }},
      {"a link to a device that never ends",
       [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
      {"a pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
  };
  struct Use {
    const char* What;
    std::function<void(GameDir&)> Run;
  };
  const std::vector<Use> uses = {
      {"read", [](GameDir& d) { (void)d.ReadFile("users.dat"); }},
      {"record read", [](GameDir& d) { (void)d.ReadRecord("users.dat", 0, 4); }},
      {"record write", [](GameDir& d) { d.WriteRecord("users.dat", 0, "root"); }},
      {"append", [](GameDir& d) { d.Append("users.dat", "root"); }},
      {"update",
       [](GameDir& d) {
         (void)d.Update("users.dat", [](const auto&) { return std::optional<Bytes>("root"); });
       }},
      {"replace", [](GameDir& d) { d.ReplaceFile("users.dat", "root"); }},
      {"take",
       [](GameDir& d) {
         if (d.Exists("users.dat")) ADD_FAILURE() << "seen as a game file";
         (void)d.TakeFile("users.dat");
         throw FileError("refused: taken as missing");
       }},
      {"size", [](GameDir& d) { (void)d.FileSize("users.dat"); }},
      {"parse",
       [](GameDir& d) {
         (void)d.OpenParsed<int>("users.dat", [](std::shared_ptr<const OpenedFile>) { return 1; });
       }},
  };
  for (const Plant& plant : plants) {
    for (const Use& use : uses) {
      SCOPED_TRACE(std::string(plant.What) + ", " + use.What);
      fs::remove_all(root_);
      fs::create_directories(root_);
      fs::remove(outside.path() / "new");
      { std::ofstream(secret) << "root:x:0:0"; }
      plant.Make(root_ / "users.dat");
      GameDir dir(root_);
      try {
        use.Run(dir);
        ADD_FAILURE() << "not refused";
      } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("refused"), std::string::npos) << e.what();
      }
      std::ifstream in(secret);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "root:x:0:0");
      EXPECT_FALSE(fs::exists(outside.path() / "new"));
      if (HasFailure()) return;
    }
  }
}

TEST_F(GameFilesTest, ALinkBetweenGameFilesIsFollowedAndAFileOfNoRealSizeIsRefused) {
  fs::create_directories(root_ / "data");
  WriteDisk("data/users.dat", "abcd");
  fs::create_symlink("data/users.dat", root_ / "users.dat");
  GameDir dir(root_);
  EXPECT_TRUE(dir.Exists("users.dat"));
  EXPECT_EQ(dir.ReadFile("users.dat"), "abcd");
  dir.Append("users.dat", "efgh");
  dir.ReplaceFile("users.dat", dir.ReadFile("users.dat").value() + "ijkl");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root_ / "users.dat")));
  EXPECT_EQ(Disk("data/users.dat"), "abcdefghijkl");

  // Sparse: no disk is spent on it.
  const int fd = ::open((root_ / "log.dat").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(LargestGameFile + 1)), 0);
  ::close(fd);
  EXPECT_THROW((void)dir.ReadFile("log.dat"), FileError);
}

TEST_F(GameFilesTest, ABulletinTheSysopLinkedOutsideIsWrittenThereButNeverOverADevice) {
  const door::testing::TempDir bbs;
  { std::ofstream(bbs.path() / "SCORES.ANS") << "old"; }
  fs::create_symlink(bbs.path() / "SCORES.ANS", root_ / "SCORES.ANS");
  fs::create_symlink("/dev/null", root_ / "SCORES.ASC");
  GameDir dir(root_);
  dir.ReplaceFileAt("SCORES.ANS", "new", Durability::Derived);
  std::ifstream in(bbs.path() / "SCORES.ANS");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  EXPECT_THROW(dir.ReplaceFileAt("SCORES.ASC", "new", Durability::Derived), FileError);
  EXPECT_THROW(dir.ReplaceFileAt(root_ / "SCORES.ASC", "new"), FileError);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
}  // namespace skarn
