/*
 * Runs slot taking and freeing against real files, keeping two things apart: the marks in
 * page.dat, which tests plant directly, and the holds from ClaimPresence, which last as long as
 * the returned object or its process. A held slot is refused whatever its mark says. So a test
 * that needs a slot in use keeps its hold in a variable, and a test of a vanished game plants a
 * mark without one.
 */
#include "common/slots.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <vector>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

class SlotsTest : public testing::GameDirTest {
 protected:
  std::string Disk() const { return GameDirTest::Disk("page.dat"); }
  // A page.dat with the given slots taken.
  void Table(std::initializer_list<int> taken, std::size_t size = 100) const {
    // Slot k stands at byte k - 1, so size must be at least the highest slot given. A size below
    // 100 plants a table cut short.
    std::string bytes(size, '\0');
    for (int k : taken) bytes[static_cast<std::size_t>(k - 1)] = 1;
    WriteDisk("page.dat", bytes);
  }
  static std::string Expected(std::initializer_list<int> taken) {
    std::string bytes(100, '\0');
    for (int k : taken) bytes[static_cast<std::size_t>(k - 1)] = 1;
    return bytes;
  }
  void TakeFirst(int n) const {
    std::string bytes(100, '\0');
    for (int k = 0; k < n; ++k) bytes[static_cast<std::size_t>(k)] = 1;
    WriteDisk("page.dat", bytes);
  }
};

TEST_F(SlotsTest, TheFirstGameTakesSlotOneAndCreatesTheTable) {
  GameDir dir(root_);
  const SlotTaken taken = TakeSlot(dir, 1);
  EXPECT_EQ(taken.Slot, 1);
  EXPECT_TRUE(taken.Hold);
  EXPECT_EQ(Disk(), Expected({1}));
}

TEST_F(SlotsTest, TheLowestSlotNoRunningGameHoldsIsTaken) {
  Table({1, 3});
  GameDir dir(root_);
  // The holds must stay alive in variables: with the marks alone, slots 1 and 3 would be taken
  // over.
  auto one = dir.ClaimPresence(1, 5);
  auto three = dir.ClaimPresence(3, 6);
  const SlotTaken a = TakeSlot(dir, 1);
  EXPECT_EQ(a.Slot, 2);
  // Slot 2 is still held through a, and slot 3 through three, so 4 is the next.
  const SlotTaken b = TakeSlot(dir, 2);
  EXPECT_EQ(b.Slot, 4);
  EXPECT_EQ(Disk(), Expected({1, 2, 3, 4}));
}

TEST_F(SlotsTest, ASlotMarkedTakenWhoseGameHasGoneIsTakenOver) {
  Table({1, 2, 3});
  GameDir dir(root_);
  // The result is a temporary, so its hold ends with the statement, yet the mark stays: dropping a
  // hold does not touch page.dat.
  EXPECT_EQ(TakeSlot(dir, 4).Slot, 1);
  EXPECT_EQ(Disk(), Expected({1, 2, 3}));
}

TEST_F(SlotsTest, ASlotMarkedFreeThatARunningGameHoldsIsSkipped) {
  GameDir dir(root_);
  // There is no page.dat, so slot 1 reads as free and the refusal comes from ClaimPresence.
  auto held = dir.ClaimPresence(1, 3);
  ASSERT_TRUE(held);
  EXPECT_EQ(TakeSlot(dir, 4).Slot, 2);
}

TEST_F(SlotsTest, AShortTableReadsItsMissingSlotsAsFreeAndIsWrittenWhole) {
  Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10);
  GameDir dir(root_);
  std::vector<Presence> holds;
  for (int k = 1; k <= 10; ++k) holds.push_back(*dir.ClaimPresence(k, k));
  // Slot 11 lies past the end of the 10-byte file and reads as free. Its mark cannot be set in
  // place, so the whole table is written.
  EXPECT_EQ(TakeSlot(dir, 11).Slot, 11);
  EXPECT_EQ(Disk(), Expected({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(SlotsTest, LeavingFreesTheSlot) {
  Table({1, 2, 3});
  GameDir dir(root_);
  FreeSlot(dir, 2);
  EXPECT_EQ(Disk(), Expected({1, 3}));
  EXPECT_EQ(CountTakenSlots(ReadSlotTable(dir)), 2);
  fs::remove(root_ / "page.dat");
  FreeSlot(dir, 1);
  EXPECT_FALSE(dir.Exists("page.dat")) << "no table, nothing to free";
}

TEST_F(SlotsTest, ACutShortTableIsWrittenWholeAndALongerOneKeepsItsTail) {
  struct Case {
    std::size_t Size;
    bool Take;  // take a slot (slot 2), or free slot 1
    std::string Expected;
  };
  const std::string tail = "\x07\x07";
  // Slot 1 is held in each case, so taking gives slot 2 even at size 0, where no mark for slot 1
  // is stored or added. Below 100 bytes the table is written whole; at 100 and 102 one byte
  // changes in place, which is why the tail survives.
  const std::vector<Case> cases = {
      {0, true, Expected({2})},  {1, true, Expected({1, 2})}, {99, true, Expected({1, 2})},
      {40, false, Expected({})}, {100, false, Expected({})},  {102, true, Expected({1, 2}) + tail},
  };
  for (const Case& c : cases) {
    std::string bytes(c.Size, '\0');
    if (c.Size > 0) bytes[0] = 1;
    if (c.Size > 100) bytes.replace(100, 2, tail);
    WriteDisk("page.dat", bytes);
    GameDir dir(root_);
    std::optional<Presence> hold = dir.ClaimPresence(1, 9);  // slot 1 is in play
    if (c.Take) {
      EXPECT_EQ(TakeSlot(dir, 3).Slot, 2) << c.Size;
    } else {
      FreeSlot(dir, 1);
    }
    EXPECT_EQ(Disk(), c.Expected) << "a table of " << c.Size << " bytes";
  }
}

TEST_F(SlotsTest, WhenEveryGameRunsThereIsNoSlotUntilOneEnds) {
  TakeFirst(100);
  GameDir dir(root_);
  std::vector<std::optional<Presence>> holds;
  for (int k = 1; k <= 100; ++k) holds.push_back(dir.ClaimPresence(k, k));
  const SlotTaken none = TakeSlot(dir, 101);
  EXPECT_EQ(none.Slot, 0);
  EXPECT_FALSE(none.Hold);
  EXPECT_EQ(Disk(), std::string(100, '\1'));
  holds[41].reset();  // the game on slot 42 ends without its exit routine
  // The mark of slot 42 is still set, but with its hold gone the probe finds no node and the slot
  // can be claimed again.
  EXPECT_EQ(TakeSlot(dir, 101).Slot, 42);
}

TEST_F(SlotsTest, AHoldNamesItsNodeAndOnlyOneGameHasIt) {
  GameDir dir(root_);
  EXPECT_EQ(dir.PresenceNode(4), std::nullopt);
  std::optional<Presence> hold = dir.ClaimPresence(4, 17);
  ASSERT_TRUE(hold);
  EXPECT_EQ(hold->Slot(), 4);
  EXPECT_EQ(dir.PresenceNode(4), 17);
  EXPECT_FALSE(dir.ClaimPresence(4, 18));
  EXPECT_EQ(dir.PresenceNode(5), std::nullopt);
  hold.reset();
  EXPECT_EQ(dir.PresenceNode(4), std::nullopt);
}

TEST_F(SlotsTest, AKilledGameLeavesItsSlotFree) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GameDir dir(root_);
    std::optional<Presence> hold = dir.ClaimPresence(5, 3);
    // The byte tells the parent that the hold is in place; without it the parent could probe
    // before the child has claimed.
    const char byte = hold ? 1 : 0;
    (void)!::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 1);
  GameDir dir(root_);
  EXPECT_EQ(dir.PresenceNode(5), 3);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // waitpid has returned, so the child is gone, and SIGKILL let none of its own code release the
  // hold.
  EXPECT_EQ(dir.PresenceNode(5), std::nullopt);
  EXPECT_EQ(TakeSlot(dir, 1).Slot, 1);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SlotsTest, MaintenanceEmptiesATableOfMoreThanEightyTakenSlots) {
  GameDir dir(root_);
  EXPECT_FALSE(EmptyCrowdedSlotTable(dir));
  EXPECT_FALSE(dir.Exists("page.dat"));
  TakeFirst(80);
  EXPECT_FALSE(EmptyCrowdedSlotTable(dir));
  EXPECT_EQ(CountTakenSlots(ReadSlotTable(dir)), 80);
  // 81 is the first count above the default limit of 80; at exactly 80 the table is kept.
  TakeFirst(81);
  EXPECT_TRUE(EmptyCrowdedSlotTable(dir));
  EXPECT_EQ(Disk(), std::string(100, '\0'));
}

}  // namespace
}  // namespace skarn
