// Daily maintenance trims the message base while other nodes go on saving: a message is kept
// whole, or its number falls below the new lowest; never half a message, never a hole above it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/settings.h"
#include "game/core/testing/world.h"
#include "game/session/maintenance.h"

namespace skarn {
namespace {

constexpr int kWriters = 3;
constexpr int kMostEach = 2000;

Message Sample(const std::string& from, int k) {
  Message m;
  m.Status = 'U';
  m.Date = "3/7/96";
  m.To = "ALL";
  m.From = from;
  m.Subject = std::to_string(k);
  m.Body = {"body of " + from + " " + m.Subject, "", "end"};
  return m;
}

// A node in a process of its own: reads the game directory's path, then saves until told to stop
// (its end of `stop` closed), writing each number it got to `numbers`.
[[noreturn]] void Writer(int w, int pathIn, int stop, int numbers) {
  std::string path;
  char c;
  while (::read(pathIn, &c, 1) == 1 && c != '\n') path += c;
  int status = 0;
  try {
    GameDirOptions options;
    options.Sync = false;  // what other processes see is the same; only a crash differs
    GameDir dir(path, options);
    for (int k = 0; k < kMostEach; ++k) {
      pollfd p{stop, POLLIN, 0};
      if (::poll(&p, 1, 0) > 0) break;
      const auto saved = SaveMessage(dir, Sample("NODE" + std::to_string(w), k),
                                     k % 2 ? MessageOrigin::Automatic : MessageOrigin::Typed);
      if (!saved) status = 1;
      if (saved && ::write(numbers, &saved->Number, sizeof saved->Number) < 0) status = 3;
    }
  } catch (...) {
    status = 2;
  }
  ::_exit(status);
}

struct Node {
  pid_t Pid = -1;
  int Path = -1;     // the directory's path goes here
  int Numbers = -1;  // the numbers it got come back here
};

TEST(MailTrim, AMessageSavedWhileMaintenanceTrimsIsKeptWholeOrFallsBelowTheLowest) {
  // The writers are started before the world's reader thread, so nothing is forked mid-write.
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  std::vector<Node> nodes;
  for (int w = 0; w < kWriters; ++w) {
    int path[2], numbers[2];
    ASSERT_EQ(::pipe(path), 0);
    ASSERT_EQ(::pipe(numbers), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(stop[1]);
      ::close(path[1]);
      ::close(numbers[0]);
      Writer(w, path[0], stop[0], numbers[1]);
    }
    ::close(path[0]);
    ::close(numbers[1]);
    nodes.push_back({pid, path[1], numbers[0]});
  }
  ::close(stop[0]);

  testing::GameWorld world(MakeDateTime(2027, 2, 10, 10));
  Session& s = world.S();
  s.Settings = DefaultSettings();
  s.Today = s.Clk.Now();
  testing::StorePlayers(world.Files(), {world.Player()});
  constexpr int kFirst = 150;
  for (int k = 0; k < kFirst; ++k)
    ASSERT_TRUE(SaveMessage(world.Files(), Sample("SEED", k), MessageOrigin::Typed));

  const std::string path = world.Root().string() + "\n";
  for (const Node& n : nodes)
    ASSERT_EQ(::write(n.Path, path.data(), path.size()), ssize_t(path.size()));
  for (int trim = 0; trim < 10; ++trim) RunMaintenance(s);
  ::close(stop[1]);

  std::vector<std::int32_t> got;
  for (const Node& n : nodes) {
    int status = 0;
    ASSERT_EQ(::waitpid(n.Pid, &status, 0), n.Pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::int32_t number;
    while (::read(n.Numbers, &number, sizeof number) == sizeof number) got.push_back(number);
    ::close(n.Numbers);
    ::close(n.Path);
  }
  ASSERT_FALSE(got.empty());

  const auto index = ParseMessageIndex(world.Files().ReadFile(MessageIndexFileName).value_or(""));
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Highest, kFirst + static_cast<std::int32_t>(got.size()));
  EXPECT_EQ(std::set<std::int32_t>(got.begin(), got.end()).size(), got.size());
  EXPECT_GT(index->Lowest, 1) << "maintenance trimmed";

  // Every message there is whole; every number from the lowest kept up is there.
  const MessageFiles files = ListMessageFiles(world.Files());
  for (const auto& [number, names] : files) {
    const std::optional<Message> m = ReadMessage(world.Files(), files, number);
    ASSERT_TRUE(m) << names.front();
    EXPECT_EQ(m->Body, Sample(m->From, std::stoi(m->Subject)).Body) << names.front();
  }
  for (std::int32_t n = index->Lowest; n <= index->Highest; ++n)
    EXPECT_TRUE(files.count(n)) << n << " is lost";
}

}  // namespace
}  // namespace skarn
