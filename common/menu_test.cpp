// The menu loop on a plain line, as the editor runs it: the echo in its own colour, and a wait
// that gives no key has the menu drawn again.
#include "common/menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/console.h"
#include "door/testing/caller_line.h"

namespace skarn {
namespace {

struct Counter {
  door::Door& Line;
  int Runs = 0;
  int Draws = 0;
};

constexpr BasicMenuCommand<Counter> kCommands[] = {
    {'A', [](Counter& c) { ++c.Runs; }},
    {'Q', [](Counter&) { return MenuResult::Close; }},
};

void DrawCounter(Counter& c) {
  ++c.Draws;
  SayRuns(c.Line, {{11, "[menu]"}});
}

// What the caller is sent by `write` on a line of its own.
template <class Write>
std::string Sent(Write write) {
  door::testing::CallerLine caller;
  write(caller.Line());
  caller.Line().Flush();
  return caller.Received();
}

TEST(MenuTable, EchoesTheKeyInItsColourAndIgnoresKeysOutsideTheTable) {
  door::testing::CallerLine caller;
  caller.Type("xa7q");
  Counter c{caller.Line()};
  const MenuTable<Counter> menu{kCommands, {}, {.Colour = 15}};
  RunMenuTable(caller.Line(), c, menu, [&c] { DrawCounter(c); });
  caller.Line().Flush();
  EXPECT_EQ(c.Runs, 1);
  EXPECT_EQ(caller.Received(), Sent([](door::Door& line) {
              for (const char* key : {"A", "Q"}) {
                SayRuns(line, {{11, "[menu]"}});
                SayLines(line, 15, {key});
              }
            }));
}

TEST(MenuTable, AWaitWithoutAKeyDrawsTheMenuAgain) {
  door::testing::CallerLine caller;
  caller.Type("Q");
  Counter c{caller.Line()};
  const MenuTable<Counter> menu{kCommands, {}, {.Key = false}};
  bool woken = false;
  RunMenuTable(
      caller.Line(), c, menu, [&c] { DrawCounter(c); },
      [&]() -> std::optional<int> {
        if (!woken) return woken = true, std::nullopt;
        return caller.Line().ReadKey();
      });
  EXPECT_EQ(c.Draws, 2);
  EXPECT_EQ(c.Runs, 0);
}

TEST(MenuTable, ARunOnceMenuTakesOneKey) {
  door::testing::CallerLine caller;
  caller.Type("AA");
  Counter c{caller.Line()};
  const MenuTable<Counter> menu{kCommands, {}, {.Key = false}, true};
  RunMenuTable(caller.Line(), c, menu, [&c] { DrawCounter(c); });
  EXPECT_EQ(c.Runs, 1);
  EXPECT_EQ(c.Draws, 1);
}

}  // namespace
}  // namespace skarn
