#include <gtest/gtest.h>
#include <poll.h>

#include "common/gamefiles.h"
#include "common/testing/game_dir.h"

namespace skarn {
namespace {

using GameFilesTest = testing::GameDirTest;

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
