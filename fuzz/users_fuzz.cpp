// users.dat as a node finds it: counted, scanned, searched by name and alias, ranked, and passed
// through a whole-file pass. A cut-off tail is never lost without a copy of it.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "common/clock.h"
#include "common/users.h"
#include "fuzz/support/fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The checks that only read come first. UpdatePlayers goes last because it may rewrite the file
  // they are compared with.
  const std::string_view image = fuzz::AsText(data, size);
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put("users.dat", image);
  skarn::GameDir& dir = scratch.Dir();

  const auto players = skarn::ScanPlayers(dir);
  // The division drops a cut-off tail: two and a half records count as 2.
  fuzz::Require(players.size() == size / sizeof(PlayerRecord), "every whole record is read");
  fuzz::Require(skarn::CountPlayers(dir) == static_cast<int>(players.size()),
                "the count is the records scanned");
  for (std::size_t i = 0; i < players.size(); ++i) {
    const auto found =
        skarn::FindPlayerByName(dir, players[i].FirstName.View(), players[i].LastName.View());
    // Record numbers start at 1, so index i is record i + 1. Callers may share a name, and then
    // the earlier record is the right answer: with the same name in records 1 and 3, i = 2 finds
    // 1.
    fuzz::Require(
        found && found->RecordNumber >= 1 && found->RecordNumber <= static_cast<int>(i) + 1,
        "a stored caller is found at its record or an earlier one");
    fuzz::Require(skarn::AliasTaken(dir, players[i].Alias.View()), "a stored alias is taken");
    // The test stands after the checks, so indexes 0 to 3 are searched, four players at most,
    // which bounds the number of searches on a large file.
    if (i >= 3) break;
  }
  // This is the number a cut-off tail would have.
  fuzz::Require(!skarn::ReadPlayer(dir, static_cast<int>(players.size()) + 1),
                "no record is read past the last whole one");

  std::vector<int> order = skarn::RankByExperience(players);
  std::sort(order.begin(), order.end());
  std::vector<int> every(players.size());
  std::iota(every.begin(), every.end(), 0);
  // Once sorted, the ranking must be exactly 0 to n - 1, which catches a player left out as well
  // as one listed twice.
  fuzz::Require(order == every, "the ranking lists every player once");

  // A fixed clock makes the same input run the same way each time.
  const skarn::FakeClock clock({2027, 3, 2, 2, 20, 0, 0, 0});
  (void)skarn::UpdatePlayers(dir, clock, [](PlayerRecord&, int) {});
  // The pass changes no player, so either users.dat still holds the input or one of the damaged
  // copies holds all of it, not just the tail.
  bool kept = scratch.Dir().ReadFile("users.dat").value_or("") == image;
  for (const auto& name : dir.ListFiles()) {
    if (name.starts_with("users.dat.damaged-")) kept = kept || dir.ReadFile(name) == image;
  }
  // An empty file has no bytes to lose.
  fuzz::Require(kept || size == 0, "a whole-file pass keeps the file's bytes or a copy of them");
  return 0;
}
