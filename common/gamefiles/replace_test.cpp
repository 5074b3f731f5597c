#include "common/gamefiles/replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using GameFilesTest = testing::GameDirTest;
using testing::Entries;

TEST_F(GameFilesTest, ADerivedFileIsLeftAloneWhenItHoldsTheBytesAlready) {
  GameDir dir(root_);
  const auto inode = [&] {
    struct stat st {};
    EXPECT_EQ(::stat((root_ / "bull" / "SCORES.ASC").c_str(), &st), 0);
    return st.st_ino;
  };
  fs::create_directory(root_ / "bull");
  dir.ReplaceFileAt("bull/SCORES.ASC", "scores", Durability::Derived);
  const ino_t first = inode();
  dir.ReplaceFileAt("bull/SCORES.ASC", "scores", Durability::Derived);
  EXPECT_EQ(inode(), first) << "the same bytes: not written again";
  dir.ReplaceFileAt("bull/SCORES.ASC", "scores!", Durability::Derived);
  // The new file was made while the old one still stood, so it cannot have the old inode (a later
  // one may, once the old is gone).
  EXPECT_NE(inode(), first) << "other bytes: replaced";
  for (const std::string next : {"scores!", "score", ""}) {
    dir.ReplaceFileAt("bull/SCORES.ASC", next, Durability::Derived);
    EXPECT_EQ(Disk("bull/SCORES.ASC"), next);
  }
}

// Every node that quits writes the score bulletins: one does not wait for another's.
TEST_F(GameFilesTest, ADerivedFileIsReplacedWithoutWaitingForAnotherWriter) {
  GameDir dir(root_);
  dir.ReplaceFileAt("SCORES.ANS", "old", Durability::Derived);
  testing::HeldLock writing(root_, "SCORES.ANS");
  GameDir quitting = Impatient();
  quitting.ReplaceFileAt("SCORES.ANS", "new", Durability::Derived);
  EXPECT_EQ(Disk("SCORES.ANS"), "new");
  EXPECT_THROW(quitting.ReplaceFileAt("SCORES.ANS", "synced", Durability::Synced), LockStop)
      << "a file that is not made again from others still waits";
}

// A sysop links the game's bulletin into the BBS's bulletin folder (or the game's own file
// elsewhere): the link stays, and the file it ends at gets the new text.
TEST_F(GameFilesTest, ALinkedFileStaysALinkAndTheFileItNamesGetsTheText) {
  struct Case {
    const char* What;
    std::vector<std::pair<std::string, std::string>> Links;  // link name (in the game) -> target
    std::string Replaced;  // as the game names it: a plain name or a path from the game
    std::string Target;    // the file that must get the text, from the game directory
    bool TargetExists;
  };
  const std::vector<Case> cases = {
      {"relative link", {{"SCORES.ANS", "bull/SCORES.ANS"}}, "SCORES.ANS", "bull/SCORES.ANS", true},
      {"absolute link",
       {{"SCORES.ASC", "@/bull/SCORES.ASC"}},
       "SCORES.ASC",
       "bull/SCORES.ASC",
       true},
      {"named by a path",
       {{"SCORES.ASC", "bull/SCORES.ASC"}},
       "@/SCORES.ASC",
       "bull/SCORES.ASC",
       true},
      {"link to a link",
       {{"SCORES.ANS", "bull/SCORES.ANS"}, {"bull/SCORES.ANS", "../other/SCORES.ANS"}},
       "SCORES.ANS",
       "other/SCORES.ANS",
       true},
      {"link to nothing yet",
       {{"SCORES.ANS", "bull/SCORES.ANS"}},
       "SCORES.ANS",
       "bull/SCORES.ANS",
       false},
      {"a game file", {{"log.dat", "bull/news.txt"}}, "log.dat", "bull/news.txt", true},
  };
  const auto at = [&](std::string text) {
    if (text.starts_with('@')) text = root_.string() + text.substr(1);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(root_);
    fs::create_directories(root_ / "bull");
    fs::create_directories(root_ / "other");
    if (c.TargetExists) WriteDisk(c.Target, "old text");
    for (const auto& [link, target] : c.Links) fs::create_symlink(at(target), root_ / link);

    GameDir dir(root_);
    dir.ReplaceFileAt(at(c.Replaced), "new text\r\n");

    for (const auto& [link, target] : c.Links) {
      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(root_ / link))) << link;
      EXPECT_EQ(fs::read_symlink(root_ / link).string(), at(target)) << link;
    }
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(root_ / c.Target)));
    EXPECT_EQ(Disk(c.Target), "new text\r\n");
    EXPECT_EQ(Disk(c.Links.front().first), "new text\r\n") << "read through the link";
    for (const char* folder : {".", "bull", "other"}) {
      for (const std::string& name : Entries(root_ / folder))
        EXPECT_FALSE(name.ends_with(".tmp")) << folder << "/" << name << " left behind";
    }
  }
}

// A folder whose files the game may write but where it may not make new ones. Permissions do
// that for an ordinary user; root passes them, so there the folder is made immutable instead
// (no entry may be added, its files stay writable). Made() is false when neither holds.
class NoNewFiles {
 public:
  explicit NoNewFiles(fs::path dir) : dir_(std::move(dir)) {
    if (::geteuid() != 0) {
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
      chmodded_ = true;
    } else if (const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
      int flags = 0;
      if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
        flags |= FS_IMMUTABLE_FL;
        immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
      }
      ::close(fd);
    }
    // Proven, not assumed: a new file must really be refused.
    const fs::path probe = dir_ / "probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      ::close(fd);
      fs::remove(probe);
    } else {
      made_ = errno == EACCES || errno == EPERM;
    }
  }
  ~NoNewFiles() {
    if (chmodded_) fs::permissions(dir_, fs::perms::owner_all);
    if (immutable_) {
      if (const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
          flags &= ~FS_IMMUTABLE_FL;
          (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
      }
    }
  }
  NoNewFiles(const NoNewFiles&) = delete;
  NoNewFiles& operator=(const NoNewFiles&) = delete;
  bool Made() const { return made_; }

 private:
  fs::path dir_;
  bool chmodded_ = false;
  bool immutable_ = false;
  bool made_ = false;
};

TEST_F(GameFilesTest, AFolderThatTakesNoNewFileHasItsFileRewrittenInPlace) {
  fs::create_directories(root_ / "bull");
  WriteDisk("bull/SCORES.ASC", "an old bulletin, longer than the new one\r\n");
  WriteDisk("bull/SCORES.ANS", "old colour bulletin\r\n");
  fs::create_symlink("bull/SCORES.ANS", root_ / "SCORES.ANS");
  struct stat before {};
  ASSERT_EQ(::stat((root_ / "bull/SCORES.ASC").c_str(), &before), 0);
  {
    NoNewFiles locked(root_ / "bull");
    if (!locked.Made()) GTEST_SKIP() << "no way here to refuse new files in a folder";
    GameDir dir(root_);
    dir.ReplaceFileAt(root_ / "bull" / "SCORES.ASC", "new\r\n");
    dir.ReplaceFileAt("SCORES.ANS", "new colour bulletin, longer than the old one\r\n");
    EXPECT_THROW(dir.ReplaceFileAt(root_ / "bull" / "NEW.ASC", "x"), FileError)
        << "a file that is not there cannot be made there either";
  }
  EXPECT_EQ(Disk("bull/SCORES.ASC"), "new\r\n");
  EXPECT_EQ(Disk("bull/SCORES.ANS"), "new colour bulletin, longer than the old one\r\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root_ / "SCORES.ANS")));
  struct stat after {};
  ASSERT_EQ(::stat((root_ / "bull/SCORES.ASC").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written where it lies";
  EXPECT_EQ(Entries(root_ / "bull"), (std::vector<std::string>{"SCORES.ANS", "SCORES.ASC"}));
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

}  // namespace
}  // namespace skarn
