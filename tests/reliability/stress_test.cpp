// Many nodes in one game directory at once: STRESS_NODES real games (10 unless told), each with
// its own drop-file folder and node number, started together on a new day and driven through a
// caller's session (log in or create, street fights, a bank deposit, a public message, a page
// to the next node, a line on the Net-Wall, quit). One of them runs the day's maintenance.
// Afterwards every character is stored exactly once and whole, every deposit is kept, every news
// and wall line is there and every slot is free. The figures (wall time, key-to-answer percentiles)
// are printed.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "common/messages.h"
#include "common/newslog.h"
#include "tests/harness/game.h"

namespace {

using gametest::GameTest;
using harness::Terminal;
using Clock = std::chrono::steady_clock;

constexpr int kDeposit = 50;

int Nodes() {
  const char* v = std::getenv("STRESS_NODES");
  const int n = v && *v ? std::atoi(v) : 10;
  return std::clamp(n, 2, 100);
}

std::string AliasOf(int node) {
  char alias[16];
  std::snprintf(alias, sizeof alias, "Nd%03d", node);
  return alias;
}

std::string WallLineOf(int node) { return AliasOf(node) + " was here"; }

std::string SubjectOf(int node) { return "From " + AliasOf(node); }

// Odd nodes log in to a stored character armed to win a street fight at once; even nodes create
// theirs.
bool Stored(int node) { return node % 2 == 1; }

// A users file of 100 records turns every later login away ("the game is full"), and 100 nodes
// make 100 characters: the nodes that create theirs wait at the alias question (past their own
// count) until every node is past its count, so the last record never comes before a login.
class PastTheCount {
 public:
  PastTheCount() {
    if (::pipe2(passed_, O_CLOEXEC) != 0 || ::pipe2(go_, O_CLOEXEC) != 0) std::abort();
  }
  // In a node's process: it is past the count (once, or at its end if it never got so far).
  void Passed() {
    if (told_) return;
    told_ = true;
    const char byte = 1;
    if (::write(passed_[1], &byte, 1) != 1) std::abort();
  }
  // In a node's process: until every node is past the count.
  void WaitForAll() const {
    char byte;
    while (::read(go_[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  // In the node's process after the fork: only the parent lets the nodes go.
  void InNode() { ::close(go_[1]); }
  // In the parent once every node is started: waits for `nodes` of them, then lets all go on. A
  // node that died without a word would keep the others waiting: a minute with no word ends it.
  void LetGoWhenAllPassed(int nodes) {
    ::close(passed_[1]);
    for (int seen = 0; seen < nodes;) {
      pollfd word{passed_[0], POLLIN, 0};
      const int ready = ::poll(&word, 1, 60'000);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char bytes[128];
      const ssize_t n = ::read(passed_[0], bytes, sizeof bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // every node has ended
      seen += static_cast<int>(n);
    }
    ::close(go_[1]);
  }

 private:
  int passed_[2] = {-1, -1};
  int go_[2] = {-1, -1};
  bool told_ = false;
};

PlayerRecord StrongPlayer(int node) {
  PlayerRecord p = skarn::testing::TestPlayer(
      {.First = "Stress", .Last = AliasOf(node), .Alias = AliasOf(node), .Sex = 'M'});
  p.Level = 21;
  p.Strength = 18;
  p.Weapon.WeaponName.Set("Test Cannon");
  p.Weapon.WeaponDamage = 200;
  p.Weapon.WeaponMultiplier = 1;
  return p;
}

// One caller's session, run in a process of its own; what went wrong, or nothing.
class Session {
 public:
  Session(std::unique_ptr<Terminal> t, int node, int nodes, PastTheCount& count)
      : t_(std::move(t)), node_(node), nodes_(nodes), count_(count) {}

  std::string Run() {
    if (!Expect({"[PAUSE]"})) return Failed("the title");
    if (Key(" ", {"Running On:"}) < 0) return Failed("the title's pause");
    if (Stored(node_)) {
      if (Key("c", {")esterday's Log, or ("}) < 0) return Failed("the login");
      count_.Passed();
    } else {
      if (Key("c", {"Alias you wish to use :"}) < 0) return Failed("the creation");
      count_.Passed();
      count_.WaitForAll();
      if (Key(AliasOf(node_) + "\r", {"Are you satisfied with the name"}) < 0 ||
          Key("y", {"What is the sex of this character"}) < 0 ||
          Key("m", {"Are you sure this character is"}) < 0 || Key("y", {"Please choose :"}) < 0 ||
          Key("h", {"Are you sure you want to play a"}) < 0 ||
          Key("y", {"Your character is all set"}) < 0 || Key(" ", {")esterday's Log, or ("}) < 0) {
        return Failed("the creation dialogue");
      }
    }
    if (!ToMainMenu()) return Failed("the way to the main menu");
    for (int fight = 0; fight < 2 && Stored(node_); ++fight) {
      if (Key("a", {"Accept this fight"}) < 0 || Key("y", {"Expert Toggle"}) < 0 ||
          Key("u", {"you knock your opponent"}) < 0 || Key(" ", {"experience points."}) < 0 ||
          Key(" ", {"Your Command :"}) < 0) {
        return Failed("a street fight");
      }
    }
    if (Key("u", {"Select A Transaction"}) < 0 || Key("d", {"for all of it :"}) < 0 ||
        Key(std::to_string(kDeposit) + "\r", {"into your account."}) < 0 ||
        Key(" ", {"Select A Transaction"}) < 0 || Key("q", {"Your Command :"}) < 0) {
      return Failed("the bank");
    }
    if (Key("l", {"Your Command :"}) < 0 || Key("m", {"You mail box is : "}) < 0 ||
        Key("w", {"Is this message private? "}) < 0 || Key("n", {"Subject    : "}) < 0 ||
        Key(SubjectOf(node_) + "\r", {"Message Status"}) < 0 ||
        Key("A public message\r\r", {")ontinue, ("}) < 0 || Key("s", {"Message Saved!"}) < 0 ||
        !Expect({"[PAUSE]"}, "Message Saved!") || Key(" ", {"You mail box is : "}) < 0 ||
        Key("q", {"Your Command :"}) < 0 || Key("q", {"Your Command :"}) < 0) {
      return Failed("the message base");
    }
    if (std::string why = Page(); !why.empty()) return why;
    if (Key("b", {"Your Command :"}) < 0 || Key("u", {"Your Command :"}) < 0 ||
        Key("w", {"What do you want to write on the Net-Wall?"}) < 0 ||
        Key(WallLineOf(node_) + "\r", {"Your Command :"}) < 0 || Key("q", {"Your Command :"}) < 0 ||
        Key("q", {"Your Command :"}) < 0) {
      return Failed("the Net-Wall");
    }
    if (Key("q", {"Are you sure you want to quit the game?"}) < 0) return Failed("the quit");
    t_->Send("y");
    const auto status = t_->WaitExit(std::chrono::seconds(60));
    if (!status || *status != 0) return Failed("the end of the game");
    return {};
  }

  const std::vector<double>& Latencies() const { return latencies_; }

 private:
  // The list of who is online pauses after every 18 of them.
  bool ToMainMenu() {
    if (Key("c", {"Fighters Currently Online"}) < 0) return false;
    const std::size_t list = t_->RawOutput().rfind("Fighters Currently Online");
    if (Await({"[PAUSE]"}, list, Clock::now()) < 0) return false;
    for (int page = 0; page < 10; ++page) {
      const int answer = Key(" ", {"Your Command :", "[PAUSE]"});
      if (answer <= 0) return answer == 0;
    }
    return false;
  }

  // A page to the next node's character, whichever answer it gets: sent, not online (yet or any
  // more), busy with another page.
  std::string Page() {
    const int to = node_ % nodes_ + 1;
    if (Key("t", {"Page Which User?"}) < 0) return Failed("the page prompt");
    const int found = Key(AliasOf(to) + "\r", {"Do you mean", "unable to locate a match"});
    if (found < 0) return Failed("the page's name");
    if (found == 0) {
      const int answer = Key("y", {"Enter up to three lines", "That user is busy"});
      if (answer < 0) return Failed("the page's target");
      if (answer == 0 && Key("Hi from " + AliasOf(node_) + "\r\r\r",
                             {"Your page has been sent.", "exited ZYR before", "busy"}) < 0) {
        return Failed("the page's text");
      }
    }
    if (Key(" ", {"Your Command :"}) < 0) return Failed("the way back from the page");
    return {};
  }

  // Sends the keys and waits for one of the answers; its index, or -1. A page from another node
  // that comes meanwhile is read and put away first; such a step's time is not counted.
  // A page shown at a menu the moment it arrives takes a key typed at that moment for its own
  // (as it would a caller's); the menu's prompt drawn again after the page says so, and the keys
  // go again.
  int Key(const std::string& keys, const std::vector<std::string>& answers) {
    PutAwayAShownPage();
    const std::size_t from = t_->RawOutput().size();
    const auto sent = Clock::now();
    std::string prompt = t_->Row(t_->CursorRow());
    while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
    Taken taken{prompt, t_->Screen(), [&] { t_->Type(keys); }};
    t_->Type(keys);
    return Await(answers, from, sent, &taken);
  }

  // An answer that comes with no key of its own: the first screen, or the next thing after
  // `after`.
  bool Expect(const std::vector<std::string>& answers, const std::string& after = "") {
    const std::size_t from = after.empty() ? 0 : t_->RawOutput().rfind(after);
    return Await(answers, from == std::string::npos ? 0 : from, Clock::now()) >= 0;
  }

  // What a key sent at a menu prompt needs should a page come up as it is typed: the prompt and
  // the screen it was typed at (the same menu drawn again after the page says it was lost), and
  // how to type it again.
  struct Taken {
    std::string Prompt;
    std::string Screen;
    std::function<void()> Again;
  };

  static constexpr const char* kPageEnd = "Hit \"D\" when you are done reading this page.";

  // A page that came up after the last answer, before the next keys.
  void PutAwayAShownPage() {
    while (t_->Row(t_->CursorRow()).find(kPageEnd) != std::string::npos) {
      ++pagesRead_;
      t_->Send("d");
      if (!t_->WaitForCondition([&] { return !t_->CallerView().Contains(kPageEnd); },
                                std::chrono::seconds(10)))
        return;
    }
  }

  int Await(const std::vector<std::string>& answers, std::size_t from, Clock::time_point sent,
            const Taken* taken = nullptr) {
    std::vector<std::string> watch = answers;
    watch.push_back(kPageEnd);
    const std::size_t pageAt = watch.size() - 1;
    bool paged = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      const auto found = t_->WaitForAnyRaw(watch, left, from);
      if (!found) break;
      if (*found == pageAt) {
        // Past the page: look for the answer only in what comes after it.
        from = t_->RawOutput().rfind(kPageEnd) + 1;
        paged = true;
        ++pagesRead_;
        // A "d" typed as the page came up has put it away already (the bank's deposit, say): a
        // second one would go to the menu drawn after it.
        if (!t_->WaitForCondition([&] { return !t_->CallerView().Contains(kPageEnd); },
                                  std::chrono::milliseconds(300)))
          t_->Send("d");
        if (taken && !taken->Prompt.empty() && watch.size() == pageAt + 1)
          watch.push_back(taken->Prompt);
        continue;
      }
      const bool sameMenu = paged && taken && t_->Screen() == taken->Screen;
      if (*found > pageAt || (sameMenu && watch[*found] == taken->Prompt)) {
        // The menu again as it was: the page took the keys.
        from = t_->RawOutput().size();
        if (watch.size() > pageAt + 1) watch.pop_back();
        taken->Again();
        continue;
      }
      if (!paged) {
        latencies_.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      }
      return static_cast<int>(*found);
    }
    lastWanted_ = answers.front();
    return -1;
  }

  std::string Failed(const std::string& where) {
    return "node " + std::to_string(node_) + ": stuck at " + where + " (waiting for \"" +
           lastWanted_ + "\"). Screen:\n" + t_->Screen();
  }

  std::unique_ptr<Terminal> t_;
  int node_, nodes_;
  PastTheCount& count_;
  std::vector<double> latencies_;
  int pagesRead_ = 0;
  std::string lastWanted_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

class Stress : public GameTest {
 protected:
  // The node's game in a process of its own, so that no node waits on another's terminal.
  pid_t StartNode(int node, int nodes) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    count_.InNode();
    std::string error;
    std::vector<double> latencies;
    try {
      Session session(Caller("Stress " + AliasOf(node), node), node, nodes, count_);
      error = session.Run();
      latencies = session.Latencies();
    } catch (const std::exception& e) {
      error = std::string("node ") + std::to_string(node) + ": " + e.what();
    }
    count_.Passed();
    std::ofstream out(Results() / std::to_string(node));
    out << (error.empty() ? "ok" : error) << "\n\x1e\n";
    for (const double ms : latencies) out << ms << "\n";
    out.close();
    _exit(error.empty() ? 0 : 1);
  }

  // Beside the game directory, named after it: runs of other builds at once keep their own.
  std::filesystem::path Results() const {
    return dir.path().parent_path() / (dir.path().filename().string() + "-results");
  }

  PastTheCount count_;
};

TEST_F(Stress, ManyNodesShareOneGameDirectoryWithNothingLost) {
  const int nodes = Nodes();
  std::vector<PlayerRecord> stored;
  for (int node = 1; node <= nodes; ++node) {
    if (Stored(node)) stored.push_back(StrongPlayer(node));
  }
  skarn::testing::StorePlayers(dir.path(), stored);
  dir.Write("misc.dat", "2027\r\n3\r\n1\r\n");  // yesterday: the first node runs maintenance
  std::filesystem::create_directories(Results());

  const auto started = Clock::now();
  std::map<pid_t, int> running;
  for (int node = 1; node <= nodes; ++node) running[StartNode(node, nodes)] = node;
  count_.LetGoWhenAllPassed(nodes);
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    ASSERT_GT(pid, 0);
    running.erase(pid);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();

  std::vector<double> latencies;
  for (int node = 1; node <= nodes; ++node) {
    std::ifstream in(Results() / std::to_string(node));
    std::string report, line;
    while (std::getline(in, line) && line != "\x1e") report += line + "\n";
    EXPECT_EQ(report, "ok\n");
    double ms;
    while (in >> ms) latencies.push_back(ms);
  }
  std::filesystem::remove_all(Results());
  std::printf("%d nodes: %.1f s wall, %zu keys, key to answer p50 %.1f ms, p99 %.1f ms\n", nodes,
              wall, latencies.size(), Percentile(latencies, 0.5), Percentile(latencies, 0.99));

  // Every character exactly once, whole, with its deposit.
  const std::string users = dir.Read("users.dat");
  EXPECT_EQ(users.size() % sizeof(PlayerRecord), 0u) << "no torn record";
  const auto players = Players();
  ASSERT_EQ(players.size(), static_cast<std::size_t>(nodes));
  std::map<std::string, int> seen;
  for (const PlayerRecord& p : players) {
    ++seen[p.Alias.Str()];
    EXPECT_EQ(p.FirstName.Str(), "Stress");
    EXPECT_EQ(p.LastName.Str(), p.Alias.Str());
    EXPECT_EQ(static_cast<int>(p.BankCredits), kDeposit) << p.Alias.Str() << "'s deposit";
    EXPECT_EQ(static_cast<int>(p.Online), 0) << p.Alias.Str();
  }
  for (int node = 1; node <= nodes; ++node) EXPECT_EQ(seen[AliasOf(node)], 1) << AliasOf(node);

  EXPECT_EQ(SlotsTaken(), 0) << "every slot is free";
  skarn::GameDir files(dir.path());
  for (int slot = 1; slot <= 100; ++slot) EXPECT_FALSE(files.PresenceNode(slot)) << slot;

  // The day's news: maintenance once, every arrival once. An arrival written while another node
  // ran the day's maintenance (between its claim of the day and its turn of the logs) lands in
  // yesterday's log; that is counted and printed, not lost (docs/STATUS.md names it).
  const auto news = skarn::SplitLines(dir.Read("log.dat"));
  const auto yesterday =
      dir.Exists("yestlog.dat") ? skarn::SplitLines(dir.Read("yestlog.dat")) : decltype(news){};
  EXPECT_EQ(std::count(news.begin(), news.end(), "9 !Maintenance Runs."), 1);
  int early = 0;
  for (int node = 1; node <= nodes; ++node) {
    const std::string arrival = "15 !" + AliasOf(node) + " is seen in the Milky Way galaxy.";
    const auto today = std::count(news.begin(), news.end(), arrival);
    const auto before = std::count(yesterday.begin(), yesterday.end(), arrival);
    EXPECT_EQ(today + before, 1) << arrival;
    early += static_cast<int>(before);
  }
  std::printf("%d of %d arrivals landed in yesterday's log\n", early, nodes);

  // Every node's message once, each under a number of its own, all named by the index.
  const auto messages = skarn::ListMessageFiles(files);
  std::map<std::string, int> subjects;
  for (const auto& [number, names] : messages) {
    const auto m = skarn::ReadMessage(files, messages, number);
    ASSERT_TRUE(m.has_value()) << "message " << number << " is whole";
    ++subjects[m->Subject];
  }
  for (int node = 1; node <= nodes; ++node) EXPECT_EQ(subjects[SubjectOf(node)], 1) << node;
  const auto index = skarn::ReadMessageIndex(files, messages);
  ASSERT_TRUE(index.has_value());
  EXPECT_GE(index->Highest, messages.empty() ? 0 : messages.rbegin()->first);

  // Every wall line once.
  const std::string wall_ = dir.Read("bathroom.dat");
  ASSERT_EQ(wall_.size() % sizeof(NetWallRecord), 0u);
  std::map<std::string, int> lines;
  for (std::size_t at = 0; at < wall_.size(); at += sizeof(NetWallRecord)) {
    ++lines[FromBytes<NetWallRecord>(std::span<const char>(wall_.data() + at, 256)).Text.Str()];
  }
  for (int node = 1; node <= nodes; ++node) EXPECT_EQ(lines[WallLineOf(node)], 1) << node;
}

}  // namespace
