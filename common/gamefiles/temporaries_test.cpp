#include "common/gamefiles/temporaries.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/gamefiles.h"
#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using GameFilesTest = testing::GameDirTest;
using testing::Entries;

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

}  // namespace
}  // namespace skarn
