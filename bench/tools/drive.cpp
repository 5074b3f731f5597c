// Drives a program under a terminal by a small script, for the whole-process benchmarks.
// Usage: skarn_drive [--cwd DIR] [--env NAME=VALUE]... [--cp437] SCRIPT -- PROGRAM [ARGS...]
// Script lines (blank lines and lines starting with # are skipped):
//   expect TEXT     wait up to 30 s until TEXT is on the screen
//   mark            remember how much output there is so far
//   expectnew TEXT  wait up to 30 s until the output after the mark holds TEXT (bytes, escapes
//                   as for send), for a screen drawn again with the same text
//   send TEXT       send bytes; \r \n \e \t \\ and \xHH are understood
//   type TEXT       the same, one write per byte
//   hold SECONDS    keep reading output for that long
//   shell COMMAND   run COMMAND with /bin/sh, SKARN_PID set to the program's process id
//   screen          print the screen
//   hangup          drop the line
//   exit            wait for the program to end and print its status
// Exit status 0 when every step passed, 1 at the first step that failed.
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/terminal.h"

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'e') {
      out += '\033';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

int Usage() {
  std::cerr << "usage: skarn_drive [--cwd DIR] [--env NAME=VALUE]... [--cp437] SCRIPT -- PROGRAM "
               "[ARGS...]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  harness::Launch launch;
  std::string script;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--cwd" && i + 1 < argc) {
      launch.Cwd = argv[++i];
    } else if (arg == "--env" && i + 1 < argc) {
      const std::string pair = argv[++i];
      const size_t eq = pair.find('=');
      if (eq == std::string::npos) return Usage();
      launch.Env.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    } else if (arg == "--cp437") {
      launch.Cp437 = true;
    } else if (script.empty() && arg.rfind("--", 0) != 0) {
      script = arg;
    } else {
      return Usage();
    }
  }
  if (script.empty() || i + 1 >= argc) return Usage();
  for (int a = i + 1; a < argc; ++a) launch.Argv.emplace_back(argv[a]);

  std::ifstream steps(script);
  if (!steps) {
    std::cerr << "skarn_drive: cannot read " << script << "\n";
    return 2;
  }
  std::unique_ptr<harness::Terminal> t;
  try {
    t = harness::Terminal::Start(launch);
  } catch (const std::exception& e) {
    std::cerr << "skarn_drive: " << e.what() << "\n";
    return 1;
  }
  std::string line;
  int number = 0;
  size_t mark = 0;
  while (std::getline(steps, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    bool ok = true;
    if (verb == "expect") {
      ok = t->WaitFor(Unescape(rest), std::chrono::seconds(30));
    } else if (verb == "mark") {
      mark = t->RawOutput().size();
    } else if (verb == "expectnew") {
      ok = t->WaitForRaw(Unescape(rest), std::chrono::seconds(30), mark);
    } else if (verb == "send") {
      t->Send(Unescape(rest));
    } else if (verb == "type") {
      t->Type(Unescape(rest));
    } else if (verb == "hold") {
      t->PumpFor(std::chrono::milliseconds(static_cast<long>(std::stod(rest) * 1000)));
    } else if (verb == "shell") {
      setenv("SKARN_PID", std::to_string(t->Pid()).c_str(), 1);
      const int status = std::system(rest.c_str());
      ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    } else if (verb == "screen") {
      std::cout << t->Screen() << "\n";
    } else if (verb == "hangup") {
      t->HangUp();
    } else if (verb == "exit") {
      const auto status = t->WaitExit(std::chrono::seconds(30));
      ok = status.has_value();
      if (ok) std::cout << "status " << *status << "\n";
    } else {
      std::cerr << script << ":" << number << ": unknown step \"" << verb << "\"\n";
      return 2;
    }
    if (!ok) {
      std::cerr << "skarn_drive: " << script << ":" << number << ": " << line << " failed\n";
      return 1;
    }
  }
  return 0;
}
