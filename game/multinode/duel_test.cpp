// The duel's turn as its caller sees it: the menu drawn from its table, the special move's line
// gone once the move is spent, and the refusals and the declined forfeit that start the turn
// over. Bob's game is played by the test through the duel files.
#include "game/multinode/duel.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <optional>
#include <string>
#include <thread>

#include "common/pages.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;

// Bob's game: takes Annie's first message and answers it with a miss.
void AnswerWithAMiss(const std::filesystem::path& root) {
  GameDir dir(root);
  DirWatch watch = dir.Watch();
  while (!TakeDuelMessage(dir, 1)) {
    pollfd p{watch.Fd(), POLLIN, 0};
    (void)::poll(&p, 1, 100);
    watch.Drain();
  }
  WriteDuelMessage(dir, 2, "M000");
}

TEST(DuelTurn, TheMenuLosesTheSpentSpecialMoveAndARefusalStartsTheTurnOver) {
  // The higher slot strikes first.
  const PlayerRecord annie = testing::OnlinePlayer("Annie", 2, true);
  const PlayerRecord bob = testing::OnlinePlayer("Bob", 1, true);
  GameWorld w;
  testing::StorePlayers(w.Files(), {annie, bob});
  w.Player() = annie;
  std::optional<Presence> annieRuns = w.Files().ClaimPresence(2, 2);
  std::optional<Presence> bobRuns = w.Files().ClaimPresence(1, 1);
  w.Rolls({0});  // the special move misses
  std::thread bobsGame(AnswerWithAMiss, w.Root());
  // The line drops at the menu drawn after the declined forfeit.
  EXPECT_FALSE(w.PlayCued({{"You will get the first attack.", {}, "\rU\rS\r"},
                           {"your dodge is more skillful.", {}, "\rS\rRN"},
                           {"Forfeit this battle? ", {}, ""},
                           {"Your Command : ", {}, ""}},
                          [&](Session& s) { RunDuel(s, bob); }, {}));
  bobsGame.join();
  const std::string text = w.Text();
  const std::size_t dodged = text.find("your dodge is more skillful.");
  ASSERT_NE(dodged, std::string::npos) << text;
  const std::string before = text.substr(0, dodged);
  const std::string after = text.substr(dodged);
  const std::string menu =
      "Combat\n------\n\nOpponent : Bob\n\n[P] Punch Opponent\n[K] Kick Opponent\n"
      "[U] Use Weapon\n[S] Pile Driver\n[R] Run Away\n\nOpponent HitPoints : 50\n"
      "Your Hitpoints     : 50\n\nYour Command : ";
  EXPECT_EQ(Count(before, "Please select from the following offensive selections.\n\n" + menu), 2)
      << before;
  EXPECT_NE(before.find("Your Command : U\n\nYou no not have a weapon yet.  Buy one from Weapons "
                        "World.\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_EQ(Count(after, "[S]"), 0) << after;
  EXPECT_EQ(Count(after, "[U] Use Weapon\n[R] Run Away\n"), 3);
  EXPECT_NE(after.find("Your Command : S\n\nYou have already used your special move this match."
                       "\n\n[PAUSE]"),
            std::string::npos);
  EXPECT_NE(after.find("Your Command : R\n\nForfeit this battle? [Y/N] : N\n"), std::string::npos);
  EXPECT_TRUE(w.RolledAll());
}

}  // namespace
}  // namespace skarn
