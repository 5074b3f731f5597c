// Whole-process timings of the game on a pseudo-terminal, as a BBS runs it, side by side with cat
// as the floor. No terminal emulator sits in the way: the bytes are read as they come.
//
//   skarn_pty_bench keys RUNS KEY PROMPT STEPS -- PROGRAM [ARGS...]
//       follows STEPS to a menu, then RUNS times: KEY to the game, time to its first answer byte,
//       wait for PROMPT; KEY to the ideal door, the same; a byte to cat, time to its echo. The
//       three take turns. The ideal door is this program answering every byte with the game's
//       first answer to KEY in one write and doing nothing else. Also the ratios pair by pair and
//       the processor time per key of each (the kernel's count of its time on a processor).
//   skarn_pty_bench answer FILE
//       the ideal door: every byte read from standard input is answered with FILE in one write.
//   skarn_pty_bench hangup RUNS STEPS -- PROGRAM [ARGS...]
//       RUNS times: start the game, follow STEPS, close the terminal, time until the process is
//       gone; the same for cat, in turn.
//   skarn_pty_bench startup RUNS -- PROGRAM [ARGS...]
//       RUNS times, in turn: start the game and time its first byte; start cat on the bytes the
//       game sent first, timed the same way. Also the ratio of each pair.
//   skarn_pty_bench storm NODES MADE SETUP STEPS KEY PROMPT -- PROGRAM [ARGS...]
//       first brings node 1, 2, ... MADE one after another through SETUP (its characters made),
//       then starts all NODES at once, brings each through STEPS, sends KEY to every one at the
//       same instant and times each one's way to PROMPT ("A|B": the first of A or B to come).
//       "{n}" in ARGS and in the steps becomes the node's number.
//
// STEPS is a file of lines "expect TEXT" (wait up to 30 s for TEXT among the output bytes) and
// "send TEXT" (\r \e \xHH understood); "{n}" is the node's number, 1 but in a storm. Figures are
// microseconds: p50, p99 and the worst.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/tools/unescape.h"

namespace {

using bench::Unescape;

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct Step {
  bool Expect;
  std::string Text;
};

std::string ForNode(std::string text, int n) {
  for (size_t at; (at = text.find("{n}")) != std::string::npos;)
    text.replace(at, 3, std::to_string(n));
  return text;
}

std::vector<Step> ForNode(std::vector<Step> steps, int n) {
  for (Step& s : steps) s.Text = ForNode(s.Text, n);
  return steps;
}

std::vector<std::string> ForNode(std::vector<std::string> argv, int n) {
  for (std::string& a : argv) a = ForNode(a, n);
  return argv;
}

std::vector<Step> ReadSteps(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "skarn_pty_bench: cannot read " << path << "\n";
    std::exit(2);
  }
  std::vector<Step> steps;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Unescape(line.substr(space + 1));
    if (verb != "expect" && verb != "send") {
      std::cerr << "skarn_pty_bench: " << path << ": unknown step \"" << verb << "\"\n";
      std::exit(2);
    }
    steps.push_back({verb == "expect", rest});
  }
  return steps;
}

// A program on its own pseudo-terminal.
struct Node {
  pid_t Pid = -1;
  int Master = -1;
  int PidFd = -1;
  std::string Output;
  size_t Seen = 0;  // output before this was looked at by an earlier expect

  // The terminal a BBS hands a door: raw, no echo (for cat, so that cat itself echoes).
  static Node Start(const std::vector<std::string>& argv, const std::string& cwd) {
    Node n;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    n.Pid = ::forkpty(&n.Master, nullptr, nullptr, &size);
    if (n.Pid < 0) {
      std::perror("forkpty");
      std::exit(1);
    }
    if (n.Pid == 0) {
      termios t{};
      ::tcgetattr(0, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(0, TCSANOW, &t);
      if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
    ::fcntl(n.Master, F_SETFL, O_NONBLOCK);
    // Not handed to the next program started: the line must drop when this end closes.
    ::fcntl(n.Master, F_SETFD, FD_CLOEXEC);
    n.PidFd = static_cast<int>(::syscall(SYS_pidfd_open, n.Pid, 0));
    return n;
  }

  bool ReadSome() {
    char buf[65536];
    const ssize_t got = ::read(Master, buf, sizeof buf);
    if (got > 0) Output.append(buf, static_cast<size_t>(got));
    return got > 0;
  }

  // Waits until `text` comes after what earlier waits have seen.
  bool WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const size_t at = Output.find(text, Seen);
      if (at != std::string::npos) {
        Seen = at + text.size();
        return true;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{Master, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) < 0) return false;
      if (!ReadSome() && (p.revents & (POLLHUP | POLLERR))) return false;
    }
  }

  void Send(const std::string& bytes) const {
    if (::write(Master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
      std::perror("write");
    }
  }

  bool Follow(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      if (!s.Expect) {
        Send(s.Text);
      } else if (!WaitFor(s.Text, std::chrono::seconds(30))) {
        std::cerr << "skarn_pty_bench: \"" << s.Text << "\" never came; the output ends:\n"
                  << Output.substr(Output.size() > 600 ? Output.size() - 600 : 0) << "\n";
        return false;
      }
    }
    return true;
  }

  // The line drops: the terminal closes. The time until the process has gone.
  Clock::duration HangUpAndWait() {
    const auto t0 = Clock::now();
    ::close(Master);
    Master = -1;
    pollfd p{PidFd, POLLIN, 0};
    ::poll(&p, 1, 30000);
    const auto gone = Clock::now() - t0;
    ::waitpid(Pid, nullptr, 0);
    ::close(PidFd);
    return gone;
  }

  void Stop() {
    if (Master >= 0) HangUpAndWait();
  }
};

// Time from a byte written to the first byte that answers it.
Clock::duration FirstAnswer(Node& n, const std::string& key) {
  n.Seen = n.Output.size();
  const auto t0 = Clock::now();
  n.Send(key);
  pollfd p{n.Master, POLLIN, 0};
  while (!n.ReadSome()) ::poll(&p, 1, 30000);
  return Clock::now() - t0;
}

// The nanoseconds a process has spent on a processor so far.
double OnCpuNs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  double run = 0;
  stat >> run;
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The ideal door: nothing but a read and one write a key.
int Answer(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string answer((std::istreambuf_iterator<char>(in)), {});
  char key[64];
  while (::read(0, key, sizeof key) > 0) {
    if (::write(1, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size())) return 1;
  }
  return 0;
}

std::string Figures(std::vector<double> us) {
  if (us.empty()) return "no runs";
  std::sort(us.begin(), us.end());
  const auto at = [&](double q) {
    return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))];
  };
  char out[160];
  std::snprintf(out, sizeof out, "runs=%zu p50_us=%.1f p99_us=%.1f max_us=%.1f", us.size(), at(0.5),
                at(0.99), us.back());
  return out;
}

int Usage() {
  std::cerr
      << "usage: skarn_pty_bench keys RUNS KEY PROMPT STEPS -- PROGRAM [ARGS...]\n"
         "       skarn_pty_bench answer FILE\n"
         "       skarn_pty_bench startup RUNS -- PROGRAM [ARGS...]\n"
         "       skarn_pty_bench hangup RUNS STEPS -- PROGRAM [ARGS...]\n"
         "       skarn_pty_bench storm NODES MADE SETUP STEPS KEY PROMPT -- PROGRAM [ARGS...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto dash = std::find(args.begin(), args.end(), "--");
  if (args.size() == 2 && args[0] == "answer") return Answer(args[1]);
  if (args.empty() || dash == args.end() || dash + 1 == args.end()) return Usage();
  const std::vector<std::string> before(args.begin(), dash);
  const std::vector<std::string> program(dash + 1, args.end());
  const std::string& mode = before[0];
  const std::vector<std::string> cat = {"cat"};
  ::signal(SIGPIPE, SIG_IGN);

  if (mode == "keys" && before.size() == 5) {
    const int runs = std::stoi(before[1]);
    const std::string key = Unescape(before[2]), prompt = Unescape(before[3]);
    Node game = Node::Start(program, "");
    Node floor = Node::Start(cat, "");
    if (!game.Follow(ForNode(ReadSteps(before[4]), 1))) return 1;
    if (runs == 0) {  // only the steps (a character made for later runs)
      game.Stop();
      floor.Stop();
      return 0;
    }
    // The game's answer to the key, for the ideal door to send.
    const size_t from = game.Output.size();
    (void)FirstAnswer(game, key);
    if (!game.WaitFor(prompt, std::chrono::seconds(30))) return 1;
    char path[] = "/tmp/skarn-answer-XXXXXX";
    const int fd = ::mkstemp(path);
    const std::string answer = game.Output.substr(from, game.Seen - from);
    if (fd < 0 || ::write(fd, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
      return 1;
    ::close(fd);
    char self[4096];
    const ssize_t selfLength = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength <= 0) return 1;
    Node ideal =
        Node::Start({std::string(self, static_cast<size_t>(selfLength)), "answer", path}, "");
    std::vector<double> gameUs, idealUs, catUs, toCat, idealToCat, overIdeal;
    const double gameCpu = OnCpuNs(game.Pid), idealCpu = OnCpuNs(ideal.Pid),
                 catCpu = OnCpuNs(floor.Pid);
    for (int r = 0; r < runs; ++r) {
      gameUs.push_back(Micros(FirstAnswer(game, key)));
      if (!game.WaitFor(prompt, std::chrono::seconds(30))) return 1;
      idealUs.push_back(Micros(FirstAnswer(ideal, key)));
      if (!ideal.WaitFor(prompt, std::chrono::seconds(30))) return 1;
      catUs.push_back(Micros(FirstAnswer(floor, "x")));
      toCat.push_back(gameUs.back() / catUs.back());
      idealToCat.push_back(idealUs.back() / catUs.back());
      overIdeal.push_back(gameUs.back() - idealUs.back());
    }
    const auto perKey = [&](const Node& n, double start) {
      return (OnCpuNs(n.Pid) - start) / 1000.0 / runs;
    };
    std::printf("answer %zu bytes\n", answer.size());
    std::cout << "game  key_to_first_byte " << Figures(gameUs) << "\n";
    std::cout << "ideal key_to_first_byte " << Figures(idealUs) << "\n";
    std::cout << "cat   key_to_echo       " << Figures(catUs) << "\n";
    std::printf("pair by pair, p50: game/cat %.2fx, ideal/cat %.2fx, game-ideal %.1f us\n",
                Median(toCat), Median(idealToCat), Median(overIdeal));
    std::printf("processor time per key: game %.1f us, ideal %.1f us, cat %.1f us\n",
                perKey(game, gameCpu), perKey(ideal, idealCpu), perKey(floor, catCpu));
    ::unlink(path);
    game.Stop();
    ideal.Stop();
    floor.Stop();
    return 0;
  }
  if (mode == "startup" && before.size() == 2) {
    const int runs = std::stoi(before[1]);
    const auto firstByte = [](const std::vector<std::string>& command, std::string* bytes) {
      const auto t0 = Clock::now();
      Node n = Node::Start(command, "");
      pollfd p{n.Master, POLLIN, 0};
      while (!n.ReadSome()) {
        if (::poll(&p, 1, 10000) <= 0 || (p.revents & POLLHUP)) {
          if (!n.ReadSome()) break;
        }
      }
      const auto took = Clock::now() - t0;
      if (bytes) *bytes = n.Output;
      ::kill(n.Pid, SIGKILL);
      n.Stop();
      return took;
    };
    std::string first;
    (void)firstByte(program, &first);
    if (first.empty()) {
      std::cerr << "skarn_pty_bench: the game wrote nothing\n";
      return 1;
    }
    char path[] = "/tmp/skarn-first-bytes-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0 || ::write(fd, first.data(), first.size()) != static_cast<ssize_t>(first.size()))
      return 1;
    ::close(fd);
    const std::vector<std::string> catFirst = {"cat", path};
    std::vector<double> gameUs, catUs, ratio;
    for (int r = 0; r < runs; ++r) {
      gameUs.push_back(Micros(firstByte(program, nullptr)));
      catUs.push_back(Micros(firstByte(catFirst, nullptr)));
      ratio.push_back(gameUs.back() / catUs.back());
    }
    ::unlink(path);
    std::sort(ratio.begin(), ratio.end());
    std::cout << "first output " << first.size() << " bytes\n";
    std::cout << "game first_byte " << Figures(gameUs) << "\n";
    std::cout << "cat  first_byte " << Figures(catUs) << "\n";
    std::printf("game/cat pair by pair: p50 %.2fx\n", ratio[ratio.size() / 2]);
    return 0;
  }
  if (mode == "hangup" && before.size() == 3) {
    const int runs = std::stoi(before[1]);
    const std::vector<Step> steps = ForNode(ReadSteps(before[2]), 1);
    std::vector<double> gameUs, catUs;
    for (int r = 0; r < runs; ++r) {
      // A visit that ends within a second of its start is one the game notes in the sysop's log
      // (a BBS that handed it no caller); a caller's visit is longer, so the line closes later.
      const auto started = Clock::now();
      Node game = Node::Start(program, "");
      if (!game.Follow(steps)) return 1;
      std::this_thread::sleep_until(started + std::chrono::milliseconds(1100));
      gameUs.push_back(Micros(game.HangUpAndWait()));
      Node floor = Node::Start(cat, "");
      (void)FirstAnswer(floor, "x");  // running and reading
      catUs.push_back(Micros(floor.HangUpAndWait()));
    }
    std::cout << "game hangup_to_gone " << Figures(gameUs) << "\n";
    std::cout << "cat  hangup_to_gone " << Figures(catUs) << "\n";
    return 0;
  }
  if (mode == "storm" && before.size() == 7) {
    const int count = std::stoi(before[1]), made = std::stoi(before[2]);
    const std::string key = Unescape(before[5]);
    std::vector<std::string> prompts;
    for (size_t from = 0, bar;; from = bar + 1) {
      bar = before[6].find('|', from);
      prompts.push_back(Unescape(before[6].substr(from, bar - from)));
      if (bar == std::string::npos) break;
    }
    const std::vector<Step> setup = ReadSteps(before[3]);
    for (int n = 1; n <= made; ++n) {
      Node node = Node::Start(ForNode(program, n), "");
      if (!node.Follow(ForNode(setup, n))) return 1;
      node.Stop();
    }
    const std::vector<Step> steps = ReadSteps(before[4]);
    std::vector<Node> nodes;
    for (int n = 1; n <= count; ++n) nodes.push_back(Node::Start(ForNode(program, n), ""));
    for (size_t i = 0; i < nodes.size(); ++i)
      if (!nodes[i].Follow(ForNode(steps, static_cast<int>(i) + 1))) return 1;
    // The processor time the nodes take for it, from the kernel's count of each one's time on a
    // processor (nanoseconds).
    const auto onCpu = [&] {
      double ns = 0;
      for (const Node& n : nodes) {
        std::ifstream stat("/proc/" + std::to_string(n.Pid) + "/schedstat");
        double run = 0;
        if (stat >> run) ns += run;
      }
      return ns;
    };
    const double cpuBefore = onCpu();
    // Every key goes out before any answer is read: the nodes start together.
    std::vector<Clock::time_point> sent(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      nodes[i].Seen = nodes[i].Output.size();
      sent[i] = Clock::now();
      nodes[i].Send(key);
    }
    std::vector<double> us(nodes.size(), -1);
    size_t done = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (done < nodes.size() && Clock::now() < deadline) {
      std::vector<pollfd> fds;
      for (const Node& n : nodes) fds.push_back({n.Master, POLLIN, 0});
      ::poll(fds.data(), fds.size(), 1000);
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (!(fds[i].revents & POLLIN) || us[i] >= 0) {
          if (fds[i].revents & POLLIN) nodes[i].ReadSome();
          continue;
        }
        nodes[i].ReadSome();
        const auto answered = [&](const std::string& p) {
          return nodes[i].Output.find(p, nodes[i].Seen) != std::string::npos;
        };
        if (std::any_of(prompts.begin(), prompts.end(), answered)) {
          us[i] = Micros(Clock::now() - sent[i]);
          ++done;
        }
      }
    }
    if (done < nodes.size()) {
      std::cerr << "skarn_pty_bench: " << nodes.size() - done << " nodes never answered\n";
      for (size_t i = 0; i < nodes.size(); ++i) {
        if (us[i] >= 0) continue;
        const std::string& out = nodes[i].Output;
        std::cerr << "node " << i + 1 << " ends:\n"
                  << out.substr(out.size() > 400 ? out.size() - 400 : 0) << "\n";
        break;
      }
      return 1;
    }
    std::cout << "storm nodes=" << count << " key_to_prompt " << Figures(us) << "\n";
    std::printf("storm processor time of all nodes: %.3f ms\n", (onCpu() - cpuBefore) / 1e6);
    for (Node& n : nodes) n.Stop();
    return 0;
  }
  return Usage();
}
