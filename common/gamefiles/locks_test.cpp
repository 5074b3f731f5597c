#include "common/gamefiles/locks.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/gamefiles.h"
#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using GameFilesTest = testing::GameDirTest;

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

// One GameDir opens the lock file once for all its locks, and locks of one open never conflict in
// the kernel: its own threads, and a child it forks, must still be kept out of a held file.
TEST_F(GameFilesTest, OneGameDirsThreadsAndForkedChildKeepEachOtherOut) {
  GameDir dir = Impatient();
  dir.ReplaceFile("users.dat", "old");
  std::promise<void> holding, release;
  std::thread holder([&] {
    dir.WithExclusive("users.dat", [&](LockedFile&) {
      holding.set_value();
      release.get_future().wait();
    });
  });
  holding.get_future().wait();
  EXPECT_THROW((void)dir.ReadFile("users.dat"), LockStop) << "another thread of the same GameDir";
  EXPECT_EQ(dir.ReadFile("page.dat"), std::nullopt) << "other files stay usable";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 2;
    try {
      dir.Append("users.dat", "child");
    } catch (const LockStop&) {
      status = 0;
    } catch (...) {
    }
    ::_exit(status);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child wrote a held file";
  release.set_value();
  holder.join();
  dir.Append("users.dat", "+new");
  EXPECT_EQ(GameDir(root_).ReadFile("users.dat"), "old+new");
}

TEST_F(GameFilesTest, ReadersOfOneGameDirShareAndTheLastOneLetsGo) {
  GameDir dir = Impatient();
  GameDir other = Impatient();
  dir.ReplaceFile("log.dat", "news");
  dir.WithShared("log.dat", [&](const LockedFile&) {
    dir.WithShared("log.dat", [&](const LockedFile& f) { EXPECT_EQ(f.ReadAll(), "news"); });
    // The inner reader has gone; the outer one still keeps writers out.
    EXPECT_THROW(other.Append("log.dat", "more"), LockStop);
    EXPECT_THROW(dir.Append("log.dat", "more"), LockStop);
  });
  other.Append("log.dat", "+more");
  EXPECT_EQ(dir.ReadFile("log.dat"), "news+more");
}

// Descriptors of this process open on `path`.
int OpenOn(const fs::path& path) {
  int n = 0;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec) == path) ++n;
  }
  return n;
}

// The lock file and the hold file are opened at a GameDir's first lock and first look at a hold:
// threads that get there at once open each one once, and none is left over.
TEST_F(GameFilesTest, ThreadsStartingOnOneGameDirAtOnceOpenItsFilesOnce) {
  GameDir{root_}.ReplaceFile("users.dat", "x");
  (void)GameDir{root_}.ClaimPresence(1, 1);  // a hold file to look at
  for (int round = 0; round < 100; ++round) {
    GameDir dir(root_);
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        start.wait();
        (void)dir.ReadFile(t % 2 == 0 ? "users.dat" : "page.dat");
        (void)dir.PresenceNode(1);
      });
    }
    go.set_value();
    for (std::thread& t : threads) t.join();
    ASSERT_EQ(OpenOn(fs::canonical(root_) / ".skarnoth.lock"), 1) << "round " << round;
    ASSERT_EQ(OpenOn(fs::canonical(root_) / ".skarnoth.hold"), 1) << "round " << round;
  }
}

}  // namespace
}  // namespace skarn
