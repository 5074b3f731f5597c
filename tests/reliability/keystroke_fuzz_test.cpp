// Random bytes typed into the whole program, on standard input and on a telnet socket: escape
// sequences whole and cut, telnet commands, NUL, 0xFF, long lines, among the keys of the menus so
// that sessions get past the title. No session may crash, stop on a run-time error, or outlive
// the end of its input by more than a second; the users file stays whole records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/harness/game.h"

namespace {

using gametest::GameTest;
using harness::EnvNumber;
using harness::Terminal;

enum class Line { Stdio, Socket };

struct FuzzCase {
  Line Mode;
  int Shard;
};

void PrintTo(const FuzzCase& c, std::ostream* os) {
  *os << (c.Mode == Line::Stdio ? "Stdio" : "Socket") << c.Shard;
}

// Pieces a caller's line may carry, hostile ones among ordinary keys.
const std::vector<std::string>& Pieces() {
  static const std::vector<std::string> pieces = {"\x1b[A",
                                                  "\x1b[B",
                                                  "\x1b[C",
                                                  "\x1b[D",
                                                  "\x1bOP",
                                                  "\x1b[11~",
                                                  "\x1b[",
                                                  "\x1b",
                                                  "\x1b[1;5H",
                                                  "\x1b[999999999999999999;2R",
                                                  std::string("\xff\xfb\x01", 3),
                                                  std::string("\xff\xfd\x18", 3),
                                                  std::string("\xff\xfa\x18\x00xterm\xff\xf0", 10),
                                                  std::string("\xff\xff", 2),
                                                  "\xff",
                                                  std::string("\r\0", 2),
                                                  "\r\n",
                                                  "\r",
                                                  "\n",
                                                  std::string(1, '\0'),
                                                  std::string(300, 'W') + "\r",
                                                  "\x9b"
                                                  "2J",
                                                  "\xc3\xa9",
                                                  "\xe2\x96\x91",
                                                  "\x08\x08\x7f",
                                                  " ",
                                                  "?",
                                                  "y",
                                                  "n",
                                                  "q",
                                                  "c"};
  return pieces;
}

std::string RandomInput(std::mt19937& rng) {
  static const std::string keys = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?YNQC \r";
  std::string out;
  const int count = std::uniform_int_distribution<int>(1, 8)(rng);
  for (int i = 0; i < count; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
    if (kind < 5) {
      out += keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)];
    } else if (kind < 8) {
      const auto& p = Pieces();
      out += p[std::uniform_int_distribution<std::size_t>(0, p.size() - 1)(rng)];
    } else {
      out += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
    }
  }
  return out;
}

class KeystrokeFuzz : public GameTest, public ::testing::WithParamInterface<FuzzCase> {
 protected:
  std::unique_ptr<Terminal> StartCaller(const std::string& name, int node) {
    const std::string folder = "node" + std::to_string(node);
    const bool socket = GetParam().Mode == Line::Socket;
    dir.Write(folder + "/DOOR32.SYS",
              gametest::Door32(name, node, 60, 1, socket ? 2 : 0, socket ? 5 : 0));
    harness::Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N" + std::to_string(node),
              "/P" + (dir.path() / folder).string()};
    l.Cwd = dir.path();
    l.Cp437 = true;
    if (socket) {
      l.InheritSocketAt = 5;
    } else {
      l.StdinIsPty = false;
    }
    return Terminal::Start(l);
  }

  // Sends `keys` and waits for `answer` in what follows; false when it does not come (a
  // character that earlier random keys left somewhere else, or started over).
  static bool Step(Terminal& t, const std::string& keys, const std::string& answer) {
    const std::size_t from = t.RawOutput().size();
    t.Type(keys);
    return t.WaitForAnyRaw({answer}, std::chrono::seconds(5), from).has_value();
  }

  // The title, the creation the first time, the news offer and the online list; false when the
  // way there is not the usual one, and the session then goes on from wherever it is.
  static bool ReachMainMenu(Terminal& t, const std::string& alias) {
    if (!t.WaitForAnyRaw({"[PAUSE]"}, std::chrono::seconds(5)) || !Step(t, " ", "Running On:")) {
      return false;
    }
    const std::size_t from = t.RawOutput().size();
    t.Send("c");
    const auto found = t.WaitForAnyRaw({"Alias you wish to use", ")esterday's Log, or ("},
                                       std::chrono::seconds(5), from);
    if (!found) return false;
    if (*found == 0 &&
        !(Step(t, alias + "\r", "Are you satisfied with the name") &&
          Step(t, "y", "What is the sex of this character") &&
          Step(t, "m", "Are you sure this character is") && Step(t, "y", "Please choose :") &&
          Step(t, "h", "Are you sure you want to play a") &&
          Step(t, "y", "Your character is all set") && Step(t, " ", ")esterday's Log, or ("))) {
      return false;
    }
    if (!Step(t, "c", "Fighters Currently Online")) return false;
    return Step(t, " ", "Your Command :");
  }
};

TEST_P(KeystrokeFuzz, NoSessionCrashesHangsOrOutlivesItsInput) {
  const int sessions = EnvNumber("KEYFUZZ_SESSIONS", 25);
  const unsigned seed = static_cast<unsigned>(EnvNumber("KEYFUZZ_SEED", 1)) * 1000u +
                        static_cast<unsigned>(GetParam().Shard) * 10u +
                        (GetParam().Mode == Line::Socket ? 1u : 0u);
  std::mt19937 rng(seed);
  int reachedMenus = 0, ledToMenu = 0;
  std::chrono::steady_clock::duration slowest{};
  const std::vector<std::string> names = {"Ann Lee", "Bob Ray", "Cid Fox", "Dee Kim"};
  for (int session = 0; session < sessions; ++session) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", session " + std::to_string(session));
    auto t = StartCaller(names[static_cast<std::size_t>(session) % names.size()], 1);
    // Most sessions are led to the main menu first (creating the character the first time), so
    // that the bytes reach the menus too; the rest meet them at the title.
    if (session % 4 != 0 &&
        ReachMainMenu(
            *t, "Fz" + names[static_cast<std::size_t>(session) % names.size()].substr(0, 3))) {
      ++ledToMenu;
    }
    const int chunks = std::uniform_int_distribution<int>(10, 60)(rng);
    for (int i = 0; i < chunks && t->Running(); ++i) {
      t->Send(RandomInput(rng));
      t->PumpFor(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 15)(rng)));
    }
    const auto ended = std::chrono::steady_clock::now();
    if (GetParam().Mode == Line::Socket) {
      t->HangUp();
    } else {
      t->CloseInput();
    }
    const auto status = t->WaitExit(std::chrono::seconds(5));
    const auto took = std::chrono::steady_clock::now() - ended;
    slowest = std::max(slowest, took);
    if (t->RawOutput().find("Your Command :") != std::string::npos) ++reachedMenus;
    ASSERT_TRUE(status.has_value()) << "the game outlived its input by 5 s";
    EXPECT_EQ(*status, 0) << "the game ended by a signal or an error";
    EXPECT_LT(took, std::chrono::seconds(1)) << "the game outlived its input";
    EXPECT_EQ(t->RawOutput().find("Run-time error"), std::string::npos) << t->Screen();
    const auto users = dir.Exists("users.dat") ? dir.Read("users.dat") : std::string();
    EXPECT_EQ(users.size() % sizeof(PlayerRecord), 0u) << "users.dat holds whole records";
    if (HasFailure()) return;
  }
  EXPECT_EQ(SlotsTaken(), 0) << "every slot is free when every game has ended";
  std::printf(
      "%d sessions (%d led to the main menu), %d saw a menu; the slowest ended %.0f ms after its "
      "input\n",
      sessions, ledToMenu, reachedMenus,
      std::chrono::duration<double, std::milli>(slowest).count());
}

std::vector<FuzzCase> Cases() {
  std::vector<FuzzCase> cases;
  for (const Line mode : {Line::Stdio, Line::Socket}) {
    for (int shard = 1; shard <= 4; ++shard) cases.push_back({mode, shard});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sessions, KeystrokeFuzz, ::testing::ValuesIn(Cases()), [](const auto& c) {
  return std::string(c.param.Mode == Line::Stdio ? "Stdio" : "Socket") +
         std::to_string(c.param.Shard);
});

}  // namespace
