// Which characters are in the game: believed only while the game holding their slot runs.
#include <gtest/gtest.h>

#include "common/slots.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "common/users.h"

namespace skarn {
namespace {

const FakeClock kClock(MakeDateTime(2027, 2, 10, 4, 5, 6));

// A record as it would lie on disk: slot goes into PageCode, and the one name serves as both first
// name and alias.
PlayerRecord Stored(std::string_view first, int online, int slot, int busy = 0) {
  PlayerRecord r = testing::TestPlayer({.First = std::string(first), .Alias = std::string(first)});
  r.Online = static_cast<std::uint8_t>(online);
  r.PageCode = static_cast<std::uint8_t>(slot);
  r.Busy = static_cast<std::uint8_t>(busy);
  return r;
}

class PresenceTest : public testing::GameDirTest {
 protected:
  void Store(const std::vector<PlayerRecord>& players) { testing::StorePlayers(dir_, players); }
  // Built after the base class, whose root_ it needs.
  GameDir dir_{root_};
};

// The Online mark and a running game in the record's slot are both required; either one alone
// means the player is away.
TEST_F(PresenceTest, OnlineOnlyWhileTheGameOfItsSlotRuns) {
  GameDir& dir = dir_;
  // Slot 3 held by node 2. The claim is kept in a variable so that it lasts for the whole test.
  auto held = dir.ClaimPresence(3, 2);
  EXPECT_TRUE(PlayerIsOnline(dir, Stored("Ann", 1, 3)));
  EXPECT_FALSE(PlayerIsOnline(dir, Stored("Ann", 1, 4))) << "nobody holds slot 4";
  EXPECT_FALSE(PlayerIsOnline(dir, Stored("Ann", 0, 3))) << "not marked online";
  // Slot numbers 0 and 200 must simply read as not running, even with the Online mark set.
  EXPECT_FALSE(PlayerIsOnline(dir, Stored("Ann", 1, 0)));
  EXPECT_FALSE(PlayerIsOnline(dir, Stored("Ann", 1, 200)));
}

// The record names slot 3, which node 7 holds, so a claim for slot 5 is refused and reports that
// node.
TEST_F(PresenceTest, ACharacterPlayedOnARunningNodeIsNotClaimedTwice) {
  GameDir& dir = dir_;
  Store({Stored("Ann", 1, 3)});
  auto other = dir.ClaimPresence(3, 7);
  const Arrival a = ClaimCharacter(dir, 1, "Ann", "Lee", 5);
  EXPECT_FALSE(a.Claimed);
  EXPECT_EQ(a.OtherNode, 7);
  EXPECT_EQ(ReadPlayer(dir, 1)->PageCode, 3) << "the other node's record is left alone";
}

// Nobody holds slot 3 here, so Ann's marks are left over from a game that has ended. The claim
// replaces the slot with 5 and also clears Busy.
TEST_F(PresenceTest, AStaleClaimIsTakenOverAndTheRecordComesBackMarked) {
  GameDir& dir = dir_;
  Store({Stored("Bob", 0, 0), Stored("Ann", 1, 3, 1)});
  const Arrival a = ClaimCharacter(dir, 2, "Ann", "Lee", 5);
  ASSERT_TRUE(a.Claimed);
  EXPECT_EQ(a.RecordNumber, 2);
  EXPECT_EQ(a.Record.PageCode, 5);
  // Read back from the file, because the returned record alone would not show that the claim was
  // stored.
  const PlayerRecord stored = *ReadPlayer(dir, 2);
  EXPECT_EQ(stored.Online, 1);
  EXPECT_EQ(stored.PageCode, 5);
  EXPECT_EQ(stored.Busy, 0);
}

// The caller believes Ann is record 1, but Bob is there now. The claim has to go by name and
// return the number where it found her.
TEST_F(PresenceTest, AClaimFindsARecordThatMovedMeanwhile) {
  GameDir& dir = dir_;
  Store({Stored("Bob", 0, 0), Stored("Ann", 0, 0)});
  const Arrival a = ClaimCharacter(dir, 1, "Ann", "Lee", 2);
  ASSERT_TRUE(a.Claimed);
  EXPECT_EQ(a.RecordNumber, 2);
  EXPECT_EQ(ReadPlayer(dir, 1)->Online, 0) << "Bob's record is not touched";
}

// Own and Live name slots that are held, Dead names one that is not. SameSlot is the subtle case:
// its slot 1 is held, but by the game playing record 1, so its own marks are stale. BusyOnly shows
// that a Busy flag without Online is cleared too.
TEST_F(PresenceTest, StaleFlagsAreClearedAndRunningGamesKept) {
  GameDir& dir = dir_;
  Store({Stored("Own", 1, 1), Stored("Live", 1, 2, 1), Stored("Dead", 1, 9, 1),
         Stored("SameSlot", 1, 1), Stored("BusyOnly", 0, 0, 1), Stored("Away", 0, 0)});
  auto own = dir.ClaimPresence(1, 1);
  auto live = dir.ClaimPresence(2, 2);
  EXPECT_EQ(ClearStalePresence(dir, kClock, 1, 1), "");
  const std::vector<PlayerRecord> after = ScanPlayers(dir);
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[0].PageCode, 1);
  EXPECT_EQ(after[1].Online, 1);
  EXPECT_EQ(after[1].Busy, 1);
  // Indexes from 0: Dead, SameSlot and BusyOnly.
  for (std::size_t i : {2u, 3u, 4u}) {
    EXPECT_EQ(after[i].Online, 0) << after[i].Alias.Str();
    EXPECT_EQ(after[i].PageCode, 0) << after[i].Alias.Str();
    EXPECT_EQ(after[i].Busy, 0) << after[i].Alias.Str();
  }
}

TEST_F(PresenceTest, NothingStaleLeavesTheFileUnwritten) {
  GameDir& dir = dir_;
  Store({Stored("Own", 1, 1), Stored("Away", 0, 0)});
  auto own = dir.ClaimPresence(1, 1);
  const auto before = std::filesystem::last_write_time(root_ / "users.dat");
  // Moves the file's time back an hour, so that a rewrite shows even where the clock of the file
  // system is too coarse to tell two quick writes apart.
  std::filesystem::last_write_time(root_ / "users.dat", before - std::chrono::hours(1));
  // Read again rather than computed, since the file system may round the time it was given.
  const auto aged = std::filesystem::last_write_time(root_ / "users.dat");
  EXPECT_EQ(ClearStalePresence(dir, kClock, 1, 1), "");
  EXPECT_EQ(std::filesystem::last_write_time(root_ / "users.dat"), aged);
}

// The login hands over what its own read of users.dat found: a stale mark seen there starts a
// pass over the file as it is now, where a record a running game has claimed meanwhile is kept.
TEST_F(PresenceTest, StaleMarksSeenAtTheLoginAreClearedOverTheFileAsItIsNow) {
  GameDir& dir = dir_;
  Store({Stored("Own", 1, 1), Stored("Dead", 1, 9, 1), Stored("Back", 1, 8)});
  const std::vector<PlayerRecord> seen = ScanPlayers(dir);
  auto own = dir.ClaimPresence(1, 1);
  auto back = dir.ClaimPresence(3, 3);  // "Back" arrives on slot 3 after the login's read
  ASSERT_TRUE(ClaimCharacter(dir, 3, "Back", "Lee", 3).Claimed);
  EXPECT_EQ(ClearStalePresence(dir, kClock, 1, 1, seen), "");
  const std::vector<PlayerRecord> after = ScanPlayers(dir);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[1].Online, 0);
  EXPECT_EQ(after[1].PageCode, 0);
  EXPECT_EQ(after[1].Busy, 0);
  EXPECT_EQ(after[2].Online, 1) << "claimed since the read: kept";
  EXPECT_EQ(after[2].PageCode, 3);
}

// A login's own slot was the lowest one free when it was taken: the slots below it were held
// then and are not probed again. A game there that has ended since leaves its marks to the next
// login, which takes its slot and clears the record that names it.
TEST_F(PresenceTest, ALoginProbesOnlyTheSlotsAboveItsOwn) {
  GameDir& dir = dir_;
  Store({Stored("Own", 1, 3), Stored("Below", 1, 2), Stored("Above", 1, 5)});
  auto own = dir.ClaimPresence(3, 1);
  EXPECT_EQ(ClearStalePresence(dir, kClock, 1, 3, ScanPlayers(dir)), "");
  std::vector<PlayerRecord> after = ScanPlayers(dir);
  EXPECT_EQ(after[1].PageCode, 2) << "below the login's slot: left to the next login";
  EXPECT_EQ(after[2].PageCode, 0) << "above it: probed and cleared";
  auto next = dir.ClaimPresence(2, 2);
  EXPECT_EQ(ClearStalePresence(dir, kClock, 0, 2, ScanPlayers(dir)), "");
  after = ScanPlayers(dir);
  EXPECT_EQ(after[1].PageCode, 0) << "the next login on slot 2 clears it";
  EXPECT_EQ(after[1].Online, 0);
  EXPECT_EQ(after[0].PageCode, 3) << "slot 3 is still held";
}

}  // namespace
}  // namespace skarn
