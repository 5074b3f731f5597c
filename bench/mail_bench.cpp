// The message base: the new-mail test at login, and a scan of public messages through the mail
// menu. Each game directory is made in a temporary folder and removed afterwards.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "common/messages.h"
#include "common/random.h"
#include "door/door.h"
#include "game/core/session.h"
#include "game/multinode/mail.h"

namespace {

using namespace skarn;

class BenchDir {
 public:
  BenchDir() {
    std::string name = (std::filesystem::temp_directory_path() / "skarn-mail-XXXXXX").string();
    if (!::mkdtemp(name.data())) throw std::runtime_error("mkdtemp");
    path_ = name;
  }
  ~BenchDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Messages `first` to `last`, none of them for the caller, with five body lines each.
void StoreBase(GameDir& files, std::int32_t first, std::int32_t last, char status) {
  for (std::int32_t n = first; n <= last; ++n) {
    Message m;
    m.Number = n;
    m.Status = status;
    m.Date = "3/2/27";
    m.To = status == 'U' ? "ALL" : "SOMEONE";
    m.From = "CARL";
    m.Subject = "Number " + std::to_string(n);
    for (int i = 0; i < 5; ++i) m.Body.push_back(std::string(70, static_cast<char>('a' + i)));
    files.ReplaceFile(std::to_string(n) + ".Msg", FormatMessage(m));
  }
  files.ReplaceFile(MessageIndexFileName, FormatMessageIndex({last, first}));
}

// A session whose caller types what the benchmark writes into a pipe and reads nothing back.
struct BenchSession {
  BenchSession(const std::filesystem::path& root, GameDirOptions options = {})
      : files(root, options), clock(MakeDateTime(2027, 3, 2, 20)), rng(1) {
    if (::pipe(keys) != 0) throw std::runtime_error("pipe");
    sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    door::DoorOptions o;
    o.InFd = keys[0];
    o.OutFd = sink;
    line = std::make_unique<door::Door>(o, door::Caller{"Ann", "Lee", "BBS", "Sys", true, 1});
    session = std::make_unique<Session>(*line, files, rng, clock);
    session->CurrentPlayer.Alias.Set("Annie");
  }
  ~BenchSession() {
    session.reset();
    line.reset();
    ::close(keys[0]);
    ::close(keys[1]);
    ::close(sink);
  }
  void Type(const std::string& text) {
    if (::write(keys[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      throw std::runtime_error("keys");
  }

  GameDir files;
  FakeClock clock;
  SeededRandom rng;
  int keys[2] = {-1, -1};
  int sink = -1;
  std::unique_ptr<door::Door> line;
  std::unique_ptr<Session> session;
};

// The test at login walks every number above the last one read; here nothing is for the caller,
// so every message kept is read.
void LoginMailTest(benchmark::State& state, std::int32_t highest) {
  BenchDir dir;
  BenchSession b(dir.Path());
  StoreBase(b.files, highest - 100, highest, 'R');
  for (auto _ : state) {
    CheckMailbox(*b.session);
    benchmark::DoNotOptimize(b.session->CurrentPlayer.MailWaiting);
  }
}

// 32,767 numbers allocated, the daily trims have left the newest 101.
void BM_LoginMailTest_ThirtyTwoThousandNumbersTrimmed(benchmark::State& state) {
  LoginMailTest(state, 32767);
}
BENCHMARK(BM_LoginMailTest_ThirtyTwoThousandNumbersTrimmed)->Unit(benchmark::kMillisecond);

void BM_LoginMailTest_HundredAndOneKept(benchmark::State& state) { LoginMailTest(state, 101); }
BENCHMARK(BM_LoginMailTest_HundredAndOneKept)->Unit(benchmark::kMillisecond);

// R, P, ENTER at each of the 101 messages, Q: everything the reader is shown is drawn.
void BM_ScanOfHundredAndOnePublicMessages(benchmark::State& state) {
  BenchDir dir;
  BenchSession b(dir.Path());
  StoreBase(b.files, 1, 101, 'U');
  const std::string keys = "RP" + std::string(101, '\r') + "Q";
  for (auto _ : state) {
    b.session->CurrentPlayer.LastPublicRead = 0;
    b.Type(keys);
    MailMenu(*b.session);
  }
  if (b.session->CurrentPlayer.LastPublicRead != 101)
    state.SkipWithError("not every message shown");
}
BENCHMARK(BM_ScanOfHundredAndOnePublicMessages)->Unit(benchmark::kMillisecond);

}  // namespace
