#include "common/slots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/testing/game_dir.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

class SlotsTest : public testing::GameDirTest {
 protected:
  std::string Disk() const { return GameDirTest::Disk("page.dat"); }
  // A page.dat with the given slots taken.
  void Table(std::initializer_list<int> taken, std::size_t size = 100) const {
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
  EXPECT_EQ(TakeFreeSlot(dir), 1);
  EXPECT_EQ(Disk(), Expected({1}));
}

TEST_F(SlotsTest, TheLowestFreeSlotIsTaken) {
  Table({1, 3});
  GameDir dir(root_);
  EXPECT_EQ(TakeFreeSlot(dir), 2);
  EXPECT_EQ(TakeFreeSlot(dir), 4);
  EXPECT_EQ(Disk(), Expected({1, 2, 3, 4}));
}

TEST_F(SlotsTest, AShortTableReadsItsMissingSlotsAsFreeAndIsWrittenWhole) {
  Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10);
  GameDir dir(root_);
  EXPECT_EQ(TakeFreeSlot(dir), 11);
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

TEST_F(SlotsTest, AFullTableGivesNoSlotUnlessEmptiedFirst) {
  TakeFirst(100);
  GameDir dir(root_);
  EXPECT_EQ(TakeFreeSlot(dir), std::nullopt);
  EXPECT_EQ(Disk(), std::string(100, '\1'));
  SlotTaken taken = TakeSlotEmptyingAFullTable(dir);
  EXPECT_TRUE(taken.TableWasFull);
  EXPECT_EQ(taken.Slot, 1);
  EXPECT_EQ(Disk(), Expected({1}));
  SlotTaken next = TakeSlotEmptyingAFullTable(dir);
  EXPECT_FALSE(next.TableWasFull);
  EXPECT_EQ(next.Slot, 2);
}

TEST_F(SlotsTest, ANewGameStartsTheTableWithOnlySlotOne) {
  TakeFirst(50);
  GameDir dir(root_);
  EXPECT_EQ(StartSlotTable(dir), 1);
  EXPECT_EQ(Disk(), Expected({1}));
}

TEST_F(SlotsTest, MaintenanceEmptiesATableOfMoreThanEightyTakenSlots) {
  GameDir dir(root_);
  EXPECT_FALSE(EmptyCrowdedSlotTable(dir));
  EXPECT_FALSE(dir.Exists("page.dat"));
  TakeFirst(80);
  EXPECT_FALSE(EmptyCrowdedSlotTable(dir));
  EXPECT_EQ(CountTakenSlots(ReadSlotTable(dir)), 80);
  TakeFirst(81);
  EXPECT_TRUE(EmptyCrowdedSlotTable(dir));
  EXPECT_EQ(Disk(), std::string(100, '\0'));
}

}  // namespace
}  // namespace skarn
