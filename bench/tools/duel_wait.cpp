// Two games in one game directory fight a duel, for the duel's figures: the CPU a node uses while
// it waits for the answer to its challenge and for the other's strike, and the time from the
// striker's key to the hit on the other node's screen.
// Usage: skarn_duel_wait [WAIT_SECONDS [STRIKES]]   (defaults 10 and 40)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/records.h"
#include "tests/harness/harness.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using harness::Terminal;

// Shared by every helper below: it holds the game's files and one folder per node for that node's
// drop file.
harness::TempDir dir;

// The drop file's lines end in CRLF. Only the caller's name and, on the last line, the node number
// vary.
std::string Door32(const std::string& name, int node) {
  return "0\r\n0\r\n38400\r\nBench BBS\r\n1\r\n" + name + "\r\nhandle\r\n100\r\n600\r\n1\r\n" +
         std::to_string(node) + "\r\n";
}

// Each node reads its own DOOR32.SYS through /P, so the second caller does not overwrite the
// first's, while both run in the same game directory. The fixed seed and clock are the same for
// every start.
std::unique_ptr<Terminal> Caller(const std::string& name, int node) {
  const std::string folder = "node" + std::to_string(node);
  dir.Write(folder + "/DOOR32.SYS", Door32(name, node));
  harness::Launch l;
  l.Argv = {harness::Bin("skarnoth").string(), "/N" + std::to_string(node),
            "/P" + (dir.path() / folder).string()};
  l.Cwd = dir.path();
  l.Cp437 = true;
  l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2027-03-02T20:00:00"}};
  return Terminal::Start(l);
}

// Ends the whole run with status 1 at the first step that fails, so the code after a call can
// count on the step having been reached.
void Need(bool ok, const char* step) {
  if (ok) return;
  std::cerr << "skarn_duel_wait: the game did not reach " << step << "\n";
  std::exit(1);
}

// The view is copied into a string because Need prints a C string and a view need not end in a
// null.
void Expect(Terminal& t, std::string_view text) {
  Need(t.WaitFor(text, 30s), std::string(text).c_str());
}

// Takes the screens that a new and a returning character both pass, and leaves the game at its
// main prompt.
void ToMainMenu(Terminal& t) {
  Expect(t, "ontinue? [T/Y/C] :");
  t.Send("c");
  Expect(t, "Fighters Currently Online");
  Expect(t, "[PAUSE]");
  t.Send(" ");
  Expect(t, "Your Command :");
}

// Plays a new caller through character creation, then quits and waits for the process to end, so
// this game is gone before the next one starts or the records are edited.
void Create(const std::string& name, const std::string& alias, int node) {
  auto t = Caller(name, node);
  Expect(*t, "[PAUSE]");
  t->Send(" ");
  Expect(*t, "Running On:");
  t->Send("c");
  Expect(*t, "Alias you wish to use :");
  t->Type(alias + "\r");
  for (const char* step :
       {"Are you satisfied with the name", "What is the sex of this character",
        "Are you sure this character is", "Please choose :", "Are you sure you want to play a"}) {
    Expect(*t, step);
    // The question beginning "What" gets m, the one beginning "Please" gets h, and the three "Are
    // you" questions get y.
    t->Send(std::string_view(step).starts_with("What")     ? "m"
            : std::string_view(step).starts_with("Please") ? "h"
                                                           : "y");
  }
  Expect(*t, "Your character is all set");
  t->Send(" ");
  ToMainMenu(*t);
  t->Send("q");
  Expect(*t, "Are you sure you want to quit the game?");
  t->Send("y");
  Need(t->WaitExit(30s).has_value(), "its end");
}

// For a caller whose character exists already: no creation questions are expected, and the game is
// left running at the main prompt.
std::unique_ptr<Terminal> Enter(const std::string& name, int node) {
  auto t = Caller(name, node);
  Expect(*t, "[PAUSE]");
  t->Send(" ");
  Expect(*t, "Running On:");
  t->Send("c");
  ToMainMenu(*t);
  return t;
}

long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The program name in field 2 stands in parentheses and may itself hold spaces or a ")". Reading
  // starts two characters past the last ")", so the first word read is field 3.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  // Fields 14 and 15 are the user and system time, in clock ticks.
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i == 14 || i == 15) ticks += std::stol(field);
  return ticks;
}

// At 100 ticks a second, 5 ticks in 10 s print as 50 ms and 0.500% of one core.
void ShowCpu(const char* what, long ticks, int seconds) {
  const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
  const double t = static_cast<double>(ticks);
  std::printf("%s: %ld ticks in %d s = %.0f ms (%.3f%% of one core)\n", what, ticks, seconds,
              t * 1000.0 / hz, t * 100.0 / hz / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is no number gives 0 from atoi and is raised to 1, so ShowCpu never divides by zero
  // and the list of timings is never empty at the end.
  const int waitSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int strikes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
  Need(static_cast<bool>(harness::BuildGameDir(dir.path())), "a built game directory");
  // CP437 outright: the terminals here do not answer the character-set question.
  dir.Write("zyr.ctl", "BBSTYPE DOOR32\r\nBBSNAME Bench BBS\r\nINACTIVITY 0\r\nCHARSET CP437\r\n");
  // The same day as SKARNOTH_NOW gives every game.
  dir.Write("misc.dat", "2027\r\n3\r\n2\r\n");
  // The order matters: Ann's record is taken below as players[0] and Bob's as players[1].
  Create("Ann Lee", "Alpha", 1);
  Create("Bob Kay", "Bravo", 2);
  // Bravo hits every time for little, Alpha never hits and has hitpoints for every strike.
  std::vector<PlayerRecord> players = skarn::testing::StoredPlayers(dir.path());
  players[0].Level = 1;
  players[0].Agility = 1;
  players[0].Dexterity = 1;
  players[0].Armor.ArmorClass = 10;
  players[0].HitPoints = 30000;
  players[1].Level = 10;
  players[1].Strength = 1;
  players[1].Agility = 18;
  players[1].Dexterity = 18;
  players[1].Armor.ArmorClass = -10;
  // Stored while neither game is running, before Enter starts the two that fight.
  skarn::testing::StorePlayers(dir.path(), players);
  auto a = Enter("Ann Lee", 1);
  auto b = Enter("Bob Kay", 2);

  a->Send("i");
  Expect(*a, "you wish to challenge:");
  a->Type("bravo\r");
  Expect(*a, "Do you mean Bravo?");
  a->Send("y");
  Expect(*a, "Hit <Q> to cancel your");
  // Read only once the waiting screen is up, so login and the challenge itself are not counted.
  long before = CpuTicks(a->Pid());
  std::this_thread::sleep_for(std::chrono::seconds(waitSeconds));
  ShowCpu("waiting for the answer", CpuTicks(a->Pid()) - before, waitSeconds);

  b->Send("?");
  Expect(*b, "Do you accept this challenge?");
  b->Send("y");
  Expect(*a, "has accepted your challenge.");
  a->Send("\r");
  b->Send("\r");
  Expect(*a, "will get the first attack.");
  Expect(*b, "You will get the first attack.");
  a->Send(" ");
  b->Send(" ");
  // Bravo is left at his prompt without a key, so Alpha has nothing to do but wait while the
  // second figure is taken.
  Expect(*a, "Waiting for the other player to attack.");
  Expect(*b, "Your Command :");
  before = CpuTicks(a->Pid());
  std::this_thread::sleep_for(std::chrono::seconds(waitSeconds));
  ShowCpu("waiting for a strike", CpuTicks(a->Pid()) - before, waitSeconds);

  // Both sides press a key at every pause and P at every duel prompt; each of Bravo's P is timed
  // to its hit on Alpha's screen (Alpha only ever misses, so the duel lasts).
  std::vector<double> ms;
  struct Side {
    Terminal& T;
    // How much output there was when this side last got a key.
    std::size_t Seen = 0;
  };
  Side sides[] = {{*a}, {*b}};
  // With the default 40 strikes the limit is 30 + 40 * 5 = 230 s.
  const auto limit = Clock::now() + std::chrono::seconds(30 + strikes * 5);
  while (static_cast<int>(ms.size()) < strikes) {
    Need(Clock::now() < limit, "the end of the strikes in time");
    for (Side& side : sides) {
      Terminal& t = side.T;
      t.Pump();
      // Without new output the cursor's row still shows the prompt already answered, and a second
      // key would go to it.
      if (t.RawOutput().size() == side.Seen) continue;
      const std::string row = t.Row(t.CursorRow());
      const auto endsWith = [&](std::string_view end) {
        return row.size() >= end.size() &&
               row.compare(row.size() - end.size(), end.size(), end) == 0;
      };
      if (endsWith("[PAUSE]")) {
        side.Seen = t.RawOutput().size();
        t.Send(" ");
      } else if (endsWith("Your Command :") && t.CallerView().Contains("offensive selections")) {
        side.Seen = t.RawOutput().size();
        // Taken before the key goes out, so the text of an earlier hit cannot be matched for this
        // one.
        const std::size_t mark = a->RawOutput().size();
        const auto sent = Clock::now();
        t.Send("p");
        // Alpha's own P only keeps the duel moving and is not timed.
        if (&t == b.get()) {
          Need(a->WaitForRaw("jabs you in the face for ", 30s, mark), "the hit on Alpha's screen");
          ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        }
      }
    }
    // This pause falls outside the timings, since each strike is sent and seen within one pass.
    std::this_thread::sleep_for(5ms);
  }
  // Sorted for the median and the worst. With 40 strikes the median printed is ms[20], the upper
  // of the two middle values.
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  std::printf("strike to screen: %zu strikes, median %.1f ms, mean %.1f ms, worst %.1f ms\n",
              ms.size(), ms[ms.size() / 2], sum / static_cast<double>(ms.size()), ms.back());
  a->HangUp();
  b->HangUp();
  (void)a->WaitExit(10s);
  (void)b->WaitExit(10s);
  return 0;
}
