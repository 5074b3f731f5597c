// The link between two games of a duel, with both games' sessions over one game directory:
// messages arrive whole and in order, a delivery gives up on a game that is gone, the waits end
// on their keys or when the other game goes, and a challenge's answer is told from other pages.
#include "game/multinode/duel_link.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/pages.h"
#include "common/users.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using testing::GameWorld;

// Quick enough that a game which has gone is noticed at once.
constexpr LinkTimes kQuick{.LookEvery = 10ms, .CheckOtherEvery = 20ms, .DeliveryLimit = 2s};

// Annie's game on slot 1 and Bob's on slot 2, both running and in the duel.
struct TwoGames {
  TwoGames() {
    testing::StorePlayers(annie.Files(), {Annie, Bob});
    annie.Player() = Annie;
    annie.S().CurrentRecordNumber = 1;
    bob.Player() = Bob;
    bob.S().CurrentRecordNumber = 2;
  }
  // As its exit routine leaves the record: Busy cleared.
  void Leaves(const PlayerRecord& who, int record) {
    PlayerRecord r = who;
    r.Busy = 0;
    EXPECT_EQ(SavePlayer(annie.Files(), record, r), record);
  }
  // Pages `slot` as soon as its page file is free, on a thread of its own (a third game).
  std::thread PageWhenFree(int slot, Page page) {
    return std::thread([this, slot, page] {
      GameDir dir(annie.Root());
      DirWatch watch = dir.Watch();
      while (!SendPage(dir, slot, page)) {
        pollfd p{watch.Fd(), POLLIN, 0};
        (void)::poll(&p, 1, 100);
        watch.Drain();
      }
    });
  }

  const PlayerRecord Annie = testing::OnlinePlayer("Annie", 1, true);
  const PlayerRecord Bob = testing::OnlinePlayer("Bob", 2, true);
  GameWorld annie;
  GameWorld bob{annie.Root()};
  std::optional<Presence> annieRuns = annie.Files().ClaimPresence(1, 1);
  std::optional<Presence> bobRuns = bob.Files().ClaimPresence(2, 2);
};

TEST(DuelLink, MessagesArriveWholeAndInOrderEachWaitingUntilTheLastIsTaken) {
  TwoGames g;
  std::thread striker([&] {
    EXPECT_TRUE(g.annie.PlayStayingOn("", [&](Session& s) {
      DuelLink link(s, g.Bob, kQuick);
      for (const char* m : {"HP1", "X12", "HK2\r\n"}) EXPECT_TRUE(link.Deliver(m)) << m;
    }));
  });
  std::vector<std::string> seen;
  EXPECT_TRUE(g.bob.PlayStayingOn("", [&](Session& s) {
    DuelLink link(s, g.Annie, kQuick);
    // A message of no kind the duel knows is passed over and the wait goes on.
    const auto handle = [&](std::string_view m) {
      seen.emplace_back(m);
      return m[0] != 'X';
    };
    EXPECT_EQ(link.AwaitMessage('S', handle), Incoming::Message);
    EXPECT_EQ(link.AwaitMessage('S', handle), Incoming::Message);
  }));
  striker.join();
  EXPECT_EQ(seen, (std::vector<std::string>{"HP1", "X12", "HK2\r\n"}));
  EXPECT_FALSE(DuelMessageWaiting(g.bob.Files(), 2));
}

struct GoneCase {
  const char* Name;
  std::function<void(TwoGames&)> Meanwhile;  // done to Bob's game before Annie delivers
};

TEST(DuelLink, ADeliveryGivesUpOnAGameThatHasGoneAndOverwritesNothing) {
  const GoneCase cases[] = {
      {"left the duel", [](TwoGames& g) { g.Leaves(g.Bob, 2); }},
      {"its game ended", [](TwoGames& g) { g.bobRuns.reset(); }},
      {"its record vanished", [](TwoGames& g) { testing::StorePlayers(g.bob.Files(), {g.Annie}); }},
      {"stopped reading", [](TwoGames&) {}},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoGames g;
    WriteDuelMessage(g.bob.Files(), 2, "HP1");
    c.Meanwhile(g);
    EXPECT_TRUE(g.annie.PlayStayingOn("", [&](Session& s) {
      DuelLink link(s, g.Bob, {.LookEvery = 10ms, .CheckOtherEvery = 20ms, .DeliveryLimit = 200ms});
      EXPECT_FALSE(link.Deliver("HK2"));
    }));
    EXPECT_EQ(g.bob.Files().ReadFile(SlotDuelFile(2)).value_or(""), "HP1");
  }
}

struct WaitCase {
  const char* Name;
  std::string Keys;
  std::function<void(TwoGames&)> Meanwhile;  // done to Annie's game while Bob waits for her
  Incoming Expected;
};

TEST(DuelLink, AWaitForAStrikeEndsOnTheStopKeyOrWhenTheOtherGameGoes) {
  const WaitCase cases[] = {
      {"the stop key", "xs", [](TwoGames&) {}, Incoming::Stopped},
      {"the last key counts", "Sx", [](TwoGames& g) { g.Leaves(g.Annie, 1); }, Incoming::OtherLeft},
      {"its game ended", "", [](TwoGames& g) { g.annieRuns.reset(); }, Incoming::OtherLeft},
      {"its record vanished", "",
       [](TwoGames& g) { testing::StorePlayers(g.bob.Files(), {g.Bob}); }, Incoming::OtherMissing},
      {"its last blow came before it left", "",
       [](TwoGames& g) {
         WriteDuelMessage(g.annie.Files(), 2, "HP9");
         g.Leaves(g.Annie, 1);
       },
       Incoming::Message},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoGames g;
    c.Meanwhile(g);
    std::vector<std::string> seen;
    EXPECT_TRUE(g.bob.PlayStayingOn(c.Keys, [&](Session& s) {
      DuelLink link(s, g.Annie, kQuick);
      EXPECT_EQ(link.AwaitMessage('S',
                                  [&](std::string_view m) {
                                    seen.emplace_back(m);
                                    return true;
                                  }),
                c.Expected);
    }));
    EXPECT_EQ(seen.size(), c.Expected == Incoming::Message ? 1u : 0u);
  }
}

TEST(DuelLink, OnlyAnErrorReportIsTakenDuringTheOwnTurn) {
  TwoGames g;
  DuelLink link(g.bob.S(), g.Annie, kQuick);
  WriteDuelMessage(g.bob.Files(), 2, "HP3");
  EXPECT_FALSE(link.TakeErrorReport());
  EXPECT_TRUE(link.MessageWaiting()) << "a strike waits for the turn that reads it";
  WriteDuelMessage(g.bob.Files(), 2, "E47\r\n");
  EXPECT_TRUE(link.TakeErrorReport());
  EXPECT_FALSE(link.MessageWaiting());
}

struct AnswerCase {
  const char* Name;
  std::string Keys;
  std::function<std::optional<std::thread>(TwoGames&)> Meanwhile;  // Bob's side, Annie waiting
  Answer Expected;
  bool KeepsCarlsPage;
};

Page Answered(std::string_view kind) { return Page{std::string(kind), {}, {}}; }

TEST(DuelLink, AChallengeWaitsForItsAnswerAndKeepsOtherPagesThatCome) {
  const Page carl{"ANNIE", "CARL", {"hi", "", ""}};
  const AnswerCase cases[] = {
      {"accepted", "",
       [](TwoGames& g) -> std::optional<std::thread> {
         return g.PageWhenFree(1, Answered(kAcceptPage));
       },
       Answer::Accepted, false},
      {"declined", "",
       [](TwoGames& g) -> std::optional<std::thread> {
         return g.PageWhenFree(1, Answered(kDeclinePage));
       },
       Answer::Declined, false},
      {"a third game's page first", "",
       [&](TwoGames& g) -> std::optional<std::thread> {
         EXPECT_TRUE(SendPage(g.annie.Files(), 1, carl));
         return g.PageWhenFree(1, Answered(kAcceptPage));
       },
       Answer::Accepted, true},
      {"cancelled with Q", "xq", [](TwoGames&) -> std::optional<std::thread> { return {}; },
       Answer::Cancelled, false},
      {"the target's game ended", "",
       [](TwoGames& g) -> std::optional<std::thread> {
         g.bobRuns.reset();
         return {};
       },
       Answer::Problem, false},
      {"its answer came before it ended", "",
       [](TwoGames& g) -> std::optional<std::thread> {
         EXPECT_TRUE(SendPage(g.annie.Files(), 1, Answered(kDeclinePage)));
         g.bobRuns.reset();
         return {};
       },
       Answer::Declined, false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoGames g;
    std::optional<std::thread> bob = c.Meanwhile(g);
    std::vector<Page> kept;
    EXPECT_TRUE(g.annie.PlayStayingOn(c.Keys, [&](Session& s) {
      EXPECT_EQ(DuelLink(s, g.Bob, kQuick).AwaitAnswer(kept), c.Expected);
    }));
    if (bob) bob->join();
    ASSERT_EQ(kept.size(), c.KeepsCarlsPage ? 1u : 0u);
    if (c.KeepsCarlsPage) {
      EXPECT_EQ(kept[0].From, "CARL");
      EXPECT_EQ(kept[0].Message[0], "hi");
    }
  }
}

}  // namespace
}  // namespace skarn
