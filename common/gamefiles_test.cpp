#include "common/gamefiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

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
    options.LockWait = std::chrono::milliseconds(0);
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

// Names of the entries of a folder, hidden ones too.
std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A sysop links the game's bulletin into the BBS's bulletin folder (or the game's own file
// elsewhere): the link stays, and the file it ends at gets the new text.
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

TEST_F(GameFilesTest, AWaiterHasTheFileOnceItsHolderLetsGoAndGivesUpAtItsDeadline) {
  for (const auto holder :
       {testing::HeldLock::Holder::Thread, testing::HeldLock::Holder::Process}) {
    GameDir(root_).ReplaceFile("users.dat", "old");
    testing::HeldLock held(root_, "users.dat", holder);
    GameDirOptions brief;
    brief.LockWait = std::chrono::milliseconds(30);
    EXPECT_THROW(GameDir(root_, brief).Append("users.dat", "late"), LockStop);
    std::thread letGo([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      held.Release();
    });
    GameDir(root_).Append("users.dat", "+waited");  // the default wait, far longer
    letGo.join();
    EXPECT_EQ(GameDir(root_).ReadFile("users.dat"), "old+waited");
  }
}

TEST_F(GameFilesTest, ManyNodesWritingAtOnceAreAllServedAndNothingIsLost) {
  constexpr int kNodes = 12, kLines = 40;
  std::vector<pid_t> nodes;
  for (int n = 0; n < kNodes; ++n) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int status = 0;
      try {
        GameDir dir(root_);
        for (int k = 0; k < kLines; ++k) {
          dir.Update("log.dat", [&](const std::optional<Bytes>& old) -> std::optional<Bytes> {
            return old.value_or("") + std::to_string(n) + ":" + std::to_string(k) + "\n";
          });
        }
      } catch (...) {
        status = 1;
      }
      ::_exit(status);
    }
    nodes.push_back(pid);
  }
  for (pid_t pid : nodes) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node stopped at a lock";
  }
  std::vector<std::string> lines = SplitLines(GameDir(root_).ReadFile("log.dat").value_or(""));
  std::sort(lines.begin(), lines.end());
  std::vector<std::string> expected;
  for (int n = 0; n < kNodes; ++n)
    for (int k = 0; k < kLines; ++k)
      expected.push_back(std::to_string(n) + ":" + std::to_string(k));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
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

// A process id that no process has any more: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(GameFilesTest, AtStartTemporariesOfProcessesThatAreGoneAreClearedAndNoOthers) {
  const std::string gone = std::to_string(GonePid());
  const std::string alive = std::to_string(::getpid());
  struct Case {
    std::string Name;
    bool Cleared;
  };
  const std::vector<Case> cases = {
      {".log.dat." + gone + ".0.tmp", true},
      {".users.dat." + gone + ".17.tmp", true},
      {".SCORES.ANS." + gone + ".3.tmp", true},
      {".log.dat." + alive + ".1.tmp", false},  // a live writer's
      {".log.dat.1.2.tmp", false},              // process 1 never ends
      {"log.dat." + gone + ".0.tmp", false},    // not ours: no leading dot
      {".log.dat." + gone + ".tmp", false},     // no counter
      {".log.dat.x" + gone + ".0.tmp", false},  // not a process number
      {".log.dat." + gone + ".0.tmp.bak", false},
      {".." + gone + ".0.tmp", false},  // no file name
      {"log.dat", false},
  };
  for (const Case& c : cases) WriteDisk(c.Name, "half a file");
  EXPECT_EQ(GameDir(root_).ClearStaleTemporaries(), 3);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(root_ / c.Name), !c.Cleared) << c.Name;
  EXPECT_EQ(Disk("log.dat"), "half a file");
}

// The temporary of a node killed after writing it and before the rename is cleared at the next
// start; one whose writer is still at work is left to it.
TEST_F(GameFilesTest, ATemporaryOfAKilledReplaceGoesAndALiveWritersStays) {
  GameDir(root_).ReplaceFile("log.dat", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GameDirOptions options;
    options.OnReplaceStep = [&](ReplaceStep step) {
      if (step != ReplaceStep::TempWritten) return;
      char x = 'w';
      (void)!::write(ready[1], &x, 1);
      for (;;) ::pause();  // wait here, the temporary written and not yet renamed
    };
    GameDir(root_, options).ReplaceFile("log.dat", "new");
    ::_exit(0);
  }
  char x;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  const auto temporaries = [&] {
    std::vector<std::string> found;
    for (const std::string& name : Entries(root_))
      if (name.ends_with(".tmp")) found.push_back(name);
    return found;
  };
  ASSERT_EQ(temporaries().size(), 1u);

  EXPECT_EQ(Impatient().ClearStaleTemporaries(), 0) << "its writer is alive";
  EXPECT_EQ(temporaries().size(), 1u);

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(GameDir(root_).ClearStaleTemporaries(), 1);
  EXPECT_TRUE(temporaries().empty());
  EXPECT_EQ(Disk("log.dat"), "old");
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

// Whether the watch has something to say, without waiting.
bool Readable(const DirWatch& w) {
  pollfd p{w.Fd(), POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST_F(GameFilesTest, AWatchWakesOnAFileReplacedOrDeletedButNotOnLocksAndReads) {
  GameDir dir(root_);
  DirWatch watch = dir.Watch();
  ASSERT_GE(watch.Fd(), 0) << "this kernel gives directory watches";
  EXPECT_FALSE(Readable(watch));
  dir.ReplaceFile("!3.war", "HP4");
  EXPECT_TRUE(Readable(watch));
  watch.Drain();
  EXPECT_FALSE(Readable(watch));
  (void)dir.ReadFile("!3.war");
  dir.WithExclusive("users.dat", [](LockedFile&) {});
  EXPECT_FALSE(Readable(watch)) << "the lock file and reads say nothing";
  EXPECT_TRUE(dir.TakeFile("!3.war"));
  EXPECT_TRUE(Readable(watch));
}

}  // namespace
}  // namespace skarn
