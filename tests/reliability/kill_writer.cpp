// Writes one game file over and over through the game's own file code until it is killed:
// kill_writer OPERATION GAMEDIR. Used by the kill -9 test.
#include <cstdio>
#include <string>

#include "common/clock.h"
#include "common/newslog.h"
#include "common/slots.h"
#include "common/users.h"
#include "tests/reliability/kill_ops.h"

namespace {

using namespace killtest;

// Even and odd rounds write different states, so a torn file would show as a mixture. The loop has
// no end of its own; only an unknown operation returns.
void Run(const std::string& op, skarn::GameDir& dir) {
  const skarn::FakeClock clock({2027, 3, 2, 2, 20, 0, 0, 0});
  for (int round = 0;; ++round) {
    if (op == "users-save") {
      (void)skarn::SavePlayer(dir, kSavedPlayer, SavedPlayer(round));
    } else if (op == "users-pass") {
      (void)skarn::UpdatePlayers(dir, clock, [&](PlayerRecord& p, int n) {
        // Set from the record number instead of added to, so record 3 alternates between 1003 and
        // 3 whatever an earlier killed writer left.
        p.Experience = round % 2 == 0 ? n + 1000 : n;
      });
    } else if (op == "users-compact") {
      (void)skarn::CompactPlayers(dir, clock,
                                  [](const PlayerRecord&, int n) { return n < kPlayers; });
      (void)skarn::AppendNewPlayer(dir, skarn::testing::NumberedPlayer(kPlayers));
    } else if (op == "settings") {
      skarn::SaveSettings(dir, SettingsOf(round));
    } else if (op == "misc") {
      skarn::WriteMaintenanceDate(dir, DateOf(round));
    } else if (op == "bulletin") {
      dir.ReplaceFileAt(std::string(kBulletin), BulletinOf(round));
    } else if (op == "news") {
      // Appends, so the file grows by a line each round and across writers.
      skarn::AppendNews(dir, NewsLineOf(round));
    } else if (op == "page") {
      (void)skarn::SendPage(dir, kPageSlot, PageOf());
      (void)skarn::TakePage(dir, kPageSlot);
    } else if (op == "duel") {
      skarn::WriteDuelMessage(dir, kPageSlot, DuelOf(round));
    } else if (op == "message") {
      (void)skarn::SaveMessage(dir, MessageOf(round), skarn::MessageOrigin::Typed);
    } else if (op == "slots") {
      auto taken = skarn::TakeSlot(dir, 1);
      // Frees the slot only if it was really taken, so that the next round can take it again.
      if (taken.Hold) skarn::FreeSlot(dir, taken.Slot);
    } else {
      std::fprintf(stderr, "kill_writer: no operation %s\n", op.c_str());
      return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kill_writer OPERATION GAMEDIR\n");
    return 2;
  }
  // Built with the same syncing the game uses, so the kill meets the same steps.
  skarn::GameDir dir(argv[2], WriterOptions());
  Run(argv[1], dir);
  // Reached only after an unknown operation; the test sees an exit without SIGKILL and fails.
  return 1;
}
