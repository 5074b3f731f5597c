// Time from the start of a program to the first byte it writes to its terminal, over many runs.
// Usage: skarn_first_byte [--runs N] [--save FILE] -- PROGRAM [ARGS...]
// The clock starts just before forkpty, so the figure includes making the pty and exec; a baseline
// program timed the same way (cat of the same bytes) shows what that costs alone.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: skarn_first_byte [--runs N] [--save FILE] -- PROGRAM [ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  std::string save;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
      save = argv[++i];
    } else {
      return Usage();
    }
  }
  if (i + 1 >= argc || runs < 1) return Usage();
  char** program = argv + i + 1;

  std::vector<double> micros;
  for (int run = 0; run < runs; ++run) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) {
      std::perror("skarn_first_byte: forkpty");
      return 1;
    }
    if (pid == 0) {
      execvp(program[0], program);
      _exit(127);
    }
    pollfd ready{master, POLLIN, 0};
    const int polled = poll(&ready, 1, 10000);
    const auto first = std::chrono::steady_clock::now();
    char buf[65536];
    const ssize_t got = polled > 0 ? read(master, buf, sizeof buf) : -1;
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    if (got <= 0) {
      std::fprintf(stderr, "skarn_first_byte: %s wrote nothing within 10 s (%s %d)\n", program[0],
                   WIFEXITED(status) ? "exit status" : "signal",
                   WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
      return 1;
    }
    if (run == 0 && !save.empty()) {
      std::ofstream(save, std::ios::binary).write(buf, got);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(first - start).count());
  }
  std::sort(micros.begin(), micros.end());
  const size_t n = micros.size();
  const double median = n % 2 == 1 ? micros[n / 2] : (micros[n / 2 - 1] + micros[n / 2]) / 2;
  std::printf("runs=%zu median_us=%.0f min_us=%.0f max_us=%.0f\n", n, median, micros.front(),
              micros.back());
  return 0;
}
