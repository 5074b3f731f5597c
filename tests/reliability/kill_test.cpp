// kill -9 at random moments of every replace and record write: a writer (kill_writer) writes one
// game file over and over through the game's own code and is killed. The file is then always
// one of the states written, never torn; the temporaries a killed replace leaves are cleared at
// the next start, and the game starts and plays there.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/newslog.h"
#include "common/slots.h"
#include "common/users.h"
#include "tests/harness/game.h"
#include "tests/reliability/kill_ops.h"

extern char** environ;

namespace {

using namespace killtest;
using gametest::GameTest;
using harness::EnvNumber;

std::vector<std::string> Temporaries(const std::filesystem::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".") && name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

template <class R>
std::string Bytes(const R& record) {
  return skarn::testing::RecordBytes(record);
}

class KillWriter : public GameTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    const std::string& op = GetParam();
    if (op.starts_with("users")) {
      skarn::testing::StorePlayers(dir.path(), skarn::testing::NumberedPlayers(kPlayers));
    }
    if (op == "news") std::filesystem::remove(dir.path() / "log.dat");
    initial_ = Contents(FileOf(op));
  }

  static std::string FileOf(const std::string& op) {
    if (op.starts_with("users")) return "users.dat";
    if (op == "settings") return "sysop.cfg";
    if (op == "misc") return "misc.dat";
    if (op == "bulletin") return std::string(kBulletin);
    if (op == "news") return "log.dat";
    if (op == "page") return skarn::SlotPageFile(kPageSlot);
    if (op == "duel") return skarn::SlotDuelFile(kPageSlot);
    if (op == "message") return "messages.dat";
    return "page.dat";
  }

  // The file's bytes; empty when it is missing.
  std::string Contents(const std::string& name) const {
    return dir.Exists(name) ? dir.Read(name) : std::string();
  }

  // Starts the writer, lets it run `delay`, kills it and reaps it.
  void KillAfter(std::chrono::microseconds delay) {
    const std::string writer = harness::Bin("kill_writer").string();
    const std::string root = dir.path().string();
    std::vector<char*> argv = {const_cast<char*>(writer.c_str()),
                               const_cast<char*>(GetParam().c_str()),
                               const_cast<char*>(root.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(delay);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with " << status;
  }

  // The file is one of the states the writer writes, or as it was before.
  void FileIsWhole() {
    const std::string& op = GetParam();
    const std::string bytes = Contents(FileOf(op));
    skarn::GameDir files(dir.path());
    if (op == "users-save") {
      const auto players = Players();
      ASSERT_EQ(players.size(), static_cast<std::size_t>(kPlayers));
      for (int n = 1; n <= kPlayers; ++n) {
        const std::string got = Bytes(players[static_cast<std::size_t>(n - 1)]);
        if (n == kSavedPlayer) {
          EXPECT_TRUE(got == Bytes(skarn::testing::NumberedPlayer(n)) ||
                      got == Bytes(SavedPlayer(0)) || got == Bytes(SavedPlayer(1)));
        } else {
          EXPECT_EQ(got, Bytes(skarn::testing::NumberedPlayer(n))) << "record " << n;
        }
      }
    } else if (op == "users-pass") {
      const auto players = Players();
      ASSERT_EQ(players.size(), static_cast<std::size_t>(kPlayers));
      const int raised = players[0].Experience - 1;
      EXPECT_TRUE(raised == 0 || raised == 1000);
      for (int n = 1; n <= kPlayers; ++n) {
        PlayerRecord want = skarn::testing::NumberedPlayer(n);
        want.Experience = n + raised;
        EXPECT_EQ(Bytes(players[static_cast<std::size_t>(n - 1)]), Bytes(want))
            << "every record of one pass, record " << n;
      }
    } else if (op == "users-compact") {
      const auto players = Players();
      ASSERT_TRUE(players.size() == kPlayers - 1 || players.size() == kPlayers);
      for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(Bytes(players[i]),
                  Bytes(skarn::testing::NumberedPlayer(static_cast<int>(i) + 1)));
      }
    } else if (op == "settings") {
      EXPECT_TRUE(bytes == initial_ || bytes == Bytes(SettingsOf(0)) ||
                  bytes == Bytes(SettingsOf(1)));
    } else if (op == "misc") {
      const auto read = skarn::ReadMaintenanceDate(files);
      ASSERT_TRUE(read.Stored.has_value()) << read.Message;
      EXPECT_TRUE(*read.Stored == DateOf(0) || *read.Stored == DateOf(1));
    } else if (op == "bulletin") {
      EXPECT_TRUE(bytes == initial_ || bytes == BulletinOf(0) || bytes == BulletinOf(1));
    } else if (op == "news") {
      if (bytes.empty()) return;
      EXPECT_TRUE(bytes.starts_with(lastNews_)) << "no news line is lost";
      EXPECT_TRUE(bytes.ends_with("\r\n")) << "the last line is whole";
      const auto lines = skarn::SplitLines(bytes);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], skarn::NewsHeaderLine);
      for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].starts_with("15 !News line ") && lines[i].ends_with(".")) << lines[i];
      }
      lastNews_ = bytes;
    } else if (op == "page") {
      EXPECT_TRUE(!files.Exists(FileOf(op)) || bytes == skarn::EncodePage(PageOf()));
    } else if (op == "duel") {
      EXPECT_TRUE(!files.Exists(FileOf(op)) || bytes == DuelOf(0) || bytes == DuelOf(1));
    } else if (op == "message") {
      const auto messages = skarn::ListMessageFiles(files);
      EXPECT_GE(messages.size(), lastMessages_) << "no message is lost";
      lastMessages_ = messages.size();
      for (const auto& [number, names] : messages) {
        const auto m = skarn::ReadMessage(files, messages, number);
        ASSERT_TRUE(m.has_value()) << "message " << number << " is whole";
        EXPECT_EQ(m->Body, MessageOf(0).Body);
      }
      if (files.Exists("messages.dat")) {
        const auto index = skarn::ParseMessageIndex(bytes);
        ASSERT_TRUE(index.has_value()) << bytes;
        if (!messages.empty()) {
          EXPECT_LE(index->Highest, messages.rbegin()->first);
        }
        // The index names a number only once its message is in: one writer leaves no gap.
        for (std::int32_t n = 1; n <= index->Highest; ++n)
          EXPECT_TRUE(messages.contains(n)) << "message " << n << " named but not in";
      }
    } else if (op == "slots") {
      if (!files.Exists("page.dat")) return;
      ASSERT_EQ(bytes.size(), 100u);
      for (const char b : bytes) EXPECT_TRUE(b == 0 || b == 1);
      // The killed writer's slot is free again for the next game.
      const auto taken = skarn::TakeSlot(files, 2);
      EXPECT_EQ(taken.Slot, 1);
      skarn::FreeSlot(files, taken.Slot);
    }
  }

  std::string initial_;
  std::string lastNews_;
  std::size_t lastMessages_ = 0;
};

TEST_P(KillWriter, TheFileIsAlwaysOldOrNewAndTheNextStartClearsWhatIsLeft) {
  const int trials = EnvNumber("KILL_TRIALS", 40);
  std::mt19937 rng(static_cast<unsigned>(EnvNumber("KILL_SEED", 1)));
  int leftOvers = 0;
  for (int trial = 1; trial <= trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    KillAfter(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 30000)(rng)));
    FileIsWhole();
    if (HasFailure()) return;
    if (!Temporaries(dir.path()).empty()) ++leftOvers;
    if (trial == trials) break;  // the last one's leftovers are the game's to clear
    skarn::GameDir files(dir.path());
    (void)files.ClearStaleTemporaries();
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  }
  std::printf("%s: %d of %d kills left a temporary behind\n", GetParam().c_str(), leftOvers,
              trials);
  // The next start works, and it clears what the last kill left.
  auto t = NewPlayer("Kil Ler", "Killer", 2);
  EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
  Quit(*t);
}

INSTANTIATE_TEST_SUITE_P(Writes, KillWriter, ::testing::ValuesIn(Operations()), [](const auto& c) {
  std::string name;
  for (const char ch : c.param) name += ch == '-' ? '_' : ch;
  return name;
});

}  // namespace
