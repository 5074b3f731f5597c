/*
 * Checks the player and planet operations by running them on real files under root_ and then
 * reading those files back, as raw bytes through Disk() or as records through ScanPlayers() and
 * ReadPlayer(). A second GameDir opened on the same root_ plays another node, and one with a
 * LockWait of zero turns a held lock into a LockStop at once, which is how the tests probe who
 * holds what. Record numbers count from 1 while vectors of records count from 0, so record n sits
 * at index n - 1. Near the end, threads and then forked processes work on one directory together,
 * and the totals afterwards show whether a number, slot, alias or line was lost or given out
 * twice.
 */
#include "common/users.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "common/messages.h"
#include "common/newslog.h"
#include "common/slots.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

using testing::RecordBytes;
using testing::TestPlayer;

// Fixed, so the names of the copies of a damaged file can be spelled out in the tests: the date
// gives 20270210 and the time, used when that name is taken, 040506.
const FakeClock kClock(MakeDateTime(2027, 2, 10, 4, 5, 6));

// Base of the player tests and, through PlanetsTest, of the planet tests. Characters made by
// Create() get distinct caller names derived from the alias, because saves and fights look a
// record up by those names.
class UsersTest : public testing::GameDirTest {
 protected:
  // Creates one character per alias; caller names are "First<alias>" "Last<alias>".
  void Create(GameDir& dir, std::initializer_list<std::string_view> aliases) {
    for (std::string_view alias : aliases) {
      const std::string a(alias);
      CreationResult made =
          AppendNewPlayer(dir, TestPlayer({.First = "First" + a, .Last = "Last" + a, .Alias = a}));
      // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
      // on with fewer characters than it asked for.
      ASSERT_EQ(made.Outcome, Creation::Created) << alias;
    }
  }
};

// With nothing created yet, the read operations answer with zero, false or nothing rather than
// throwing.
TEST_F(UsersTest, AnEmptyGameHasNoPlayers) {
  GameDir dir(root_);
  EXPECT_EQ(CountPlayers(dir), 0);
  EXPECT_TRUE(ScanPlayers(dir).empty());
  EXPECT_EQ(ReadPlayer(dir, 1), std::nullopt);
  EXPECT_EQ(FindPlayerByName(dir, "John", "Smith"), std::nullopt);
  EXPECT_FALSE(AliasTaken(dir, "Bones"));
}

TEST_F(UsersTest, CreationsAreNumberedInFileOrderFromOne) {
  GameDir dir(root_);
  const PlayerRecord a = TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"});
  const PlayerRecord b = TestPlayer({.First = "Bob", .Last = "Byrd", .Alias = "Bolt"});
  EXPECT_EQ(AppendNewPlayer(dir, a).RecordNumber, 1);
  EXPECT_EQ(AppendNewPlayer(dir, b).RecordNumber, 2);
  // The file is the records back to back with no header, so record n starts at (n - 1) *
  // sizeof(PlayerRecord). The other tests that compare or cut raw bytes rely on this.
  EXPECT_EQ(Disk("users.dat"), RecordBytes(a) + RecordBytes(b));
  EXPECT_EQ(CountPlayers(dir), 2);
  ASSERT_TRUE(ReadPlayer(dir, 2));
  EXPECT_EQ(RecordBytes(*ReadPlayer(dir, 2)), RecordBytes(b));
}

TEST_F(UsersTest, ACallerIsFoundOnlyByTheExactNames) {
  GameDir dir(root_);
  ASSERT_EQ(
      AppendNewPlayer(dir, TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"})).Outcome,
      Creation::Created);
  // Created second, so that finding him as 2 shows the number comes from the place in the file and
  // not from a default.
  ASSERT_EQ(AppendNewPlayer(dir, TestPlayer({.First = "John", .Last = "Smith", .Alias = "Bones"}))
                .Outcome,
            Creation::Created);
  struct Case {
    const char* First;
    const char* Last;
    int Expected;  // 0: no character
  };
  // Letter case, a trailing space and a missing last letter each make a different caller. Unlike
  // aliases, caller names are compared with their case.
  for (Case c : {Case{"John", "Smith", 2}, Case{"Ann", "Ames", 1}, Case{"john", "Smith", 0},
                 Case{"John", "SMITH", 0}, Case{"John ", "Smith", 0}, Case{"John", "Smit", 0},
                 Case{"", "", 0}}) {
    std::optional<FoundPlayer> found = FindPlayerByName(dir, c.First, c.Last);
    EXPECT_EQ(found ? found->RecordNumber : 0, c.Expected) << c.First << "/" << c.Last;
    if (found) {
      EXPECT_EQ(found->Record.FirstName.View(), c.First);
    }
  }
}

TEST_F(UsersTest, AnAliasIsTakenInAnyCase) {
  GameDir dir(root_);
  Create(dir, {"Bones"});
  for (const char* alias : {"Bones", "bones", "BONES", "bOnEs"}) {
    EXPECT_TRUE(AliasTaken(dir, alias)) << alias;
  }
  // Folding the case does not loosen the rest: a shorter, a longer or a space-padded alias is a
  // different one.
  for (const char* alias : {"Bone", "Bonesy", "Bones ", ""}) {
    EXPECT_FALSE(AliasTaken(dir, alias)) << alias;
  }
  // The creation tests the alias itself, under its own lock, so it refuses "BONES" although no
  // AliasTaken() call came first. The caller names differ from the first character's, which leaves
  // the alias as the only ground for refusal.
  CreationResult again =
      AppendNewPlayer(dir, TestPlayer({.First = "Other", .Last = "Caller", .Alias = "BONES"}));
  EXPECT_EQ(again.Outcome, Creation::AliasTaken);
  EXPECT_EQ(CountPlayers(dir), 1);
}

TEST_F(UsersTest, ACallerWhoseCharacterAppearedMeanwhileIsNotCreatedTwice) {
  GameDir dir(root_);
  ASSERT_EQ(
      AppendNewPlayer(dir, TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"})).Outcome,
      Creation::Created);
  // The alias is a free one here, so the refusal can only come from the caller names.
  EXPECT_EQ(
      AppendNewPlayer(dir, TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Other"})).Outcome,
      Creation::NameTaken);
  EXPECT_EQ(CountPlayers(dir), 1);
}

TEST_F(UsersTest, TheHundredthCreationIsTheLast) {
  GameDir dir(root_);
  // Distinct names and aliases throughout, so that neither NameTaken nor AliasTaken can stop the
  // count short of the limit.
  for (int i = 1; i <= 99; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(
        AppendNewPlayer(dir, TestPlayer({.First = "F" + n, .Last = "L" + n, .Alias = "A" + n}))
            .RecordNumber,
        i);
  }
  // The limit is tested before the append: with 99 records in the file the creation goes ahead and
  // makes 100; with 100 it is refused.
  CreationResult hundredth =
      AppendNewPlayer(dir, TestPlayer({.First = "F100", .Last = "L100", .Alias = "A100"}));
  EXPECT_EQ(hundredth.Outcome, Creation::Created);
  EXPECT_EQ(hundredth.RecordNumber, 100);
  CreationResult refused =
      AppendNewPlayer(dir, TestPlayer({.First = "F101", .Last = "L101", .Alias = "A101"}));
  EXPECT_EQ(refused.Outcome, Creation::GameFull);
  // The refused creation left no bytes behind: the file is exactly 100 records long.
  EXPECT_EQ(Disk("users.dat").size(), 100 * sizeof(PlayerRecord));
}

TEST_F(UsersTest, BytesBehindATextsLengthAreKeptAndIgnored) {
  GameDir dir(root_);
  PlayerRecord r = TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Longalias"});
  // Set() writes the new length and the two new letters only, so the field's text bytes now begin
  // "Alngalias" with a length of 2.
  r.Alias.Set("Al");  // "ngalias" stays behind the length byte
  ASSERT_EQ(AppendNewPlayer(dir, r).RecordNumber, 1);
  EXPECT_EQ(Disk("users.dat"), RecordBytes(r));
  EXPECT_NE(Disk("users.dat").find("ngalias"), std::string::npos);
  // The comparison stops at the length: "AL" matches the two valid letters, while the full run of
  // bytes, "Alngalias", does not.
  EXPECT_TRUE(AliasTaken(dir, "AL"));
  EXPECT_FALSE(AliasTaken(dir, "Alngalias"));
}

TEST_F(UsersTest, ACutOffLastRecordIsNotAPlayerAndTheNextCreationTakesItsPlace) {
  GameDir dir(root_);
  const PlayerRecord a = TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"});
  // One whole record and 100 bytes of a second. The number of records is the number of whole ones,
  // so the tail counts for nothing and the next number is 2.
  WriteDisk("users.dat", RecordBytes(a) + std::string(100, 'x'));
  EXPECT_EQ(CountPlayers(dir), 1);
  EXPECT_EQ(ScanPlayers(dir).size(), 1u);
  const PlayerRecord b = TestPlayer({.First = "Bob", .Last = "Byrd", .Alias = "Bolt"});
  EXPECT_EQ(AppendNewPlayer(dir, b).RecordNumber, 2);
  // The new record starts where the whole ones end and covers the tail; none of the 'x' bytes
  // remain in users.dat.
  EXPECT_EQ(Disk("users.dat"), RecordBytes(a) + RecordBytes(b));
}

TEST_F(UsersTest, TheFirstSaveCreatesTheUsersFile) {
  GameDir dir(root_);
  const PlayerRecord a = TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"});
  // With no file there is no record 1 to match by name, so the save takes the path of a player
  // whose record has gone and appends it as record 1.
  EXPECT_EQ(SavePlayer(dir, 1, a), 1);
  EXPECT_EQ(Disk("users.dat"), RecordBytes(a));
}

// A save is synced when it changed what a crash must not lose. The marks of a running game
// (online, busy, the slot) are overruled by the holds after a crash, so a caller who did nothing
// since the last save (the exit's save marks him offline) costs the disk nothing.
TEST_F(UsersTest, ASaveIsSyncedOnlyWhenItChangedMoreThanTheMarksOfARunningGame) {
  // Each case edits a record as the file holds it and says whether saving the edit must reach the
  // disk before SavePlayer returns.
  struct Case {
    const char* What;
    std::function<void(PlayerRecord&)> Change;
    int Number;  // saved at; 3 is past the end (a new record)
    bool Synced;
  };
  const std::vector<Case> cases = {
      {"nothing", [](PlayerRecord&) {}, 1, false},
      {"online and the slot", [](PlayerRecord& p) { p.Online = 1, p.PageCode = 7; }, 1, false},
      {"offline, not busy", [](PlayerRecord& p) { p.Online = 0, p.Busy = 0, p.PageCode = 0; }, 2,
       false},
      {"the experience", [](PlayerRecord& p) { p.Experience += 5; }, 1, true},
      {"gold and offline", [](PlayerRecord& p) { p.Credits += 1, p.Online = 0; }, 2, true},
      {"a record the file does not hold",
       [](PlayerRecord& p) { p.FirstName.Set("Cid"), p.Alias.Set("Cobalt"); }, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from a file of its own; otherwise the Create() below would be refused for
    // names already taken.
    fs::remove(root_ / "users.dat");
    int syncs = 0;
    GameDirOptions options;
    // Only syncs of users.dat are counted; the callback is told the name of whatever file is
    // synced.
    options.OnFileSync = [&](std::string_view name) { syncs += name == "users.dat"; };
    GameDir dir(root_, options);
    Create(dir, {"A", "B"});
    std::vector<PlayerRecord> players = ScanPlayers(dir);
    // Record 2 is stored as online, busy and in a slot first, so that the cases that clear those
    // marks really differ from what the file holds.
    players[1].Online = 1, players[1].Busy = 1, players[1].PageCode = 3;
    ASSERT_EQ(SavePlayer(dir, 2, players[1]), 2);
    // Drops the syncs caused by the creations and the save above, leaving only those of the save
    // under test.
    syncs = 0;

    // Numbers 1 and 2 start from their own record. Number 3 has none yet, so min(3, 2) - 1 = 1
    // starts it from record 2, and the case's change then gives it names and an alias of its own.
    PlayerRecord me = players[static_cast<std::size_t>(std::min(c.Number, 2) - 1)];
    c.Change(me);
    EXPECT_EQ(SavePlayer(dir, c.Number, me), c.Number);
    EXPECT_EQ(syncs, c.Synced ? 1 : 0);
    EXPECT_EQ(ScanPlayers(dir).at(static_cast<std::size_t>(c.Number - 1)).Alias.Str(),
              me.Alias.Str());
    // Compared for the unsynced cases too: leaving out the sync puts off only the wait for the
    // disk, not the write, so other nodes see the new marks straight away.
    EXPECT_EQ(
        Disk("users.dat").substr(static_cast<std::size_t>(c.Number - 1) * sizeof(me), sizeof(me)),
        RecordBytes(me))
        << "the save is on the file";
  }
}

// Another node (maintenance, the editor) compacts users.dat while our player plays: the save
// must land on the player's own record and leave everyone else's alone.
TEST_F(UsersTest, ASaveAfterAnotherNodeCompactedTheFileLandsOnThePlayersRecord) {
  struct Case {
    const char* Current;  // the player saving, and its number before the compaction
    int Number;
    const char* Dropped;  // deleted by the other node
    int Expected;         // where the save must land
  };
  // With C deleted from A to E, E moves from 5 to 4. Deleting D leaves B at 2, because only
  // records in front of a player shift it. When C itself is deleted, four records remain and the
  // save appends C as number 5.
  for (Case c : {Case{"E", 5, "C", 4}, Case{"C", 3, "A", 2}, Case{"E", 5, "A", 4},
                 Case{"B", 2, "D", 2}, Case{"E", 5, "", 5}, Case{"C", 3, "C", 5}}) {
    SCOPED_TRACE(std::string(c.Current) + " at " + std::to_string(c.Number) + ", " + c.Dropped +
                 " dropped");
    fs::remove(root_ / "users.dat");
    GameDir node(root_), other(root_);
    Create(node, {"A", "B", "C", "D", "E"});
    const std::vector<PlayerRecord> before = ScanPlayers(node);

    // Passing the player's old number as `before` makes DroppedBefore the distance its record
    // moved towards the front, checked below against where the save landed.
    const Compaction compaction = CompactPlayers(
        other, kClock, [&](const PlayerRecord& r, int) { return r.Alias.View() != c.Dropped; },
        c.Number);

    // Taken from the scan made before the compaction, as a running game would hold it: the names
    // are still right, but the number may be stale.
    PlayerRecord me = before[static_cast<std::size_t>(c.Number - 1)];
    me.Experience = 777;
    const int landed = SavePlayer(node, c.Number, me);
    EXPECT_EQ(landed, c.Expected);
    // Subtracting the drops in front works only while the record still exists. For C deleted at 3
    // it would give 3 - 0 = 3, whereas the save appends it at 5.
    if (std::string_view(c.Dropped) != c.Current) {
      EXPECT_EQ(landed, c.Number - compaction.DroppedBefore);
    }

    // Everyone else's record is exactly as it was; ours holds the save.
    std::vector<PlayerRecord> after = ScanPlayers(node);
    // The file the save should leave, built independently of it: the surviving records in their
    // old order, plus the player's own at the end if it was the one deleted.
    std::vector<std::string> expected;
    for (const PlayerRecord& r : before) {
      if (r.Alias.View() != c.Dropped) expected.push_back(RecordBytes(r));
    }
    if (std::string_view(c.Dropped) == c.Current) expected.push_back(RecordBytes(me));
    // Puts the saved record in place of the player's old one. When the player was the one deleted,
    // the old bytes are not in the list and nothing is replaced.
    std::replace(expected.begin(), expected.end(),
                 RecordBytes(before[static_cast<std::size_t>(c.Number - 1)]), RecordBytes(me));
    std::vector<std::string> actual;
    for (const PlayerRecord& r : after) actual.push_back(RecordBytes(r));
    EXPECT_EQ(actual, expected);
  }
}

TEST_F(UsersTest, CompactionCountsWhatItDroppedInFrontOfARecord) {
  GameDir dir(root_);
  Create(dir, {"A", "B", "C", "D", "E"});
  // Records 1, 2 and 5 go. With `before` at 4 only 1 and 2 count as in front, so a player at 4
  // would now be at 4 - 2 = 2, which is where D ends up.
  const Compaction result = CompactPlayers(
      dir, kClock, [](const PlayerRecord&, int n) { return n != 1 && n != 2 && n != 5; }, 4);
  EXPECT_EQ(result.Kept, 2);
  EXPECT_EQ(result.Dropped, 3);
  EXPECT_EQ(result.DroppedBefore, 2);
  std::vector<PlayerRecord> left = ScanPlayers(dir);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].Alias.View(), "C");
  EXPECT_EQ(left[1].Alias.View(), "D");
}

// The day's maintenance resets every record and drops those away too long in one pass over the
// file: the judgement sees each record as changed.
TEST_F(UsersTest, ARecordIsJudgedAsItWasChangedInTheSamePass) {
  GameDir dir(root_);
  Create(dir, {"A", "B", "C", "D"});
  // The days become 1, 2, 3 and 4, and the even ones stay, so A and C go. `before` is 3 and the
  // bound is strict: C, being number 3 itself, does not count, which leaves a DroppedBefore of 1.
  const Compaction result = UpdateAndCompactPlayers(
      dir, kClock, [](PlayerRecord& p, int n) { p.DaysSincePlayed = static_cast<std::int16_t>(n); },
      [](const PlayerRecord& p, int) { return p.DaysSincePlayed % 2 == 0; }, 3);
  EXPECT_EQ(result.Kept, 2);
  EXPECT_EQ(result.Dropped, 2);
  EXPECT_EQ(result.DroppedBefore, 1);
  std::vector<PlayerRecord> left = ScanPlayers(dir);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].Alias.View(), "B");
  EXPECT_EQ(left[0].DaysSincePlayed, 2);
  EXPECT_EQ(left[1].Alias.View(), "D");
  EXPECT_EQ(left[1].DaysSincePlayed, 4);
}

// The number handed to change() is the record number from 1, so the three records get 10, 20 and
// 30 days.
TEST_F(UsersTest, EveryRecordCanBeChangedInOnePass) {
  GameDir dir(root_);
  Create(dir, {"A", "B", "C"});
  EXPECT_EQ(UpdatePlayers(
                dir, kClock,
                [](PlayerRecord& r, int n) { r.DaysSincePlayed = static_cast<int16_t>(n * 10); }),
            "");
  std::vector<PlayerRecord> all = ScanPlayers(dir);
  ASSERT_EQ(all.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(all[static_cast<std::size_t>(i)].DaysSincePlayed, (i + 1) * 10);
}

// A users.dat cut off inside its last record: a whole-file pass would write back the whole
// records only, so the file is first kept aside as it was, and the pass says so.
TEST_F(UsersTest, AWholeFilePassKeepsACutOffFileAsideFirst) {
  // The update and the compaction promise the same care for a cut-off file, so both run through
  // the same checks. An update that drops no record still needs the copy, since it rewrites the
  // file without the tail.
  struct Pass {
    const char* What;
    std::function<std::string(GameDir&)> Run;  // the pass's message
  };
  const std::vector<Pass> passes = {
      {"the day's pass",
       [](GameDir& dir) {
         return UpdatePlayers(dir, kClock, [](PlayerRecord& r, int) { r.KnockedOut = 1; });
       }},
      {"the compaction",
       [](GameDir& dir) {
         return CompactPlayers(dir, kClock, [](const PlayerRecord&, int) { return true; }).Message;
       }},
  };
  const std::string whole =
      RecordBytes(TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"})) +
      RecordBytes(TestPlayer({.First = "Bob", .Last = "B", .Alias = "B"}));
  for (const Pass& pass : passes) {
    // `cut` is how many bytes of a third record are present: the shortest tail possible, one in
    // between, and the longest, one byte short of a whole record.
    for (std::size_t cut : {std::size_t{1}, std::size_t{100}, sizeof(PlayerRecord) - 1}) {
      SCOPED_TRACE(std::string(pass.What) + ", " + std::to_string(cut) + " bytes cut off");
      // Clears the copy left by the round before; with the clock standing still, its name would be
      // taken and the next copy would get the time added.
      fs::remove_all(root_);
      fs::create_directory(root_);
      const std::string damaged = whole + std::string(cut, '\x7e');
      WriteDisk("users.dat", damaged);
      GameDir dir(root_);
      const std::string message = pass.Run(dir);
      EXPECT_EQ(Disk("users.dat.damaged-20270210"), damaged) << "every byte kept";
      EXPECT_NE(message.find("users.dat is damaged"), std::string::npos) << message;
      EXPECT_NE(message.find("users.dat.damaged-20270210"), std::string::npos) << message;
      EXPECT_EQ(Disk("users.dat").size(), whole.size()) << "the whole records go on";
      EXPECT_EQ(ScanPlayers(dir).size(), 2u);
      // The first run left only whole records in users.dat, so a second finds nothing to copy and
      // has nothing to report.
      EXPECT_EQ(pass.Run(dir), "") << "whole now: nothing more to keep";
    }
  }
}

TEST_F(UsersTest, ACopyAlreadyMadeTodayIsNotOverwritten) {
  const std::string whole =
      RecordBytes(TestPlayer({.First = "Ann", .Last = "Ames", .Alias = "Azure"}));
  GameDir dir(root_);
  WriteDisk("users.dat", whole + "first tail");
  EXPECT_NE(UpdatePlayers(dir, kClock, [](PlayerRecord&, int) {}), "");
  // Puts a cut-off file back for each round, since the pass before has just rewritten it without
  // its tail. The tails differ so that each copy can be told from the others.
  WriteDisk("users.dat", whole + "second tail");
  const std::string message = UpdatePlayers(dir, kClock, [](PlayerRecord&, int) {});
  EXPECT_NE(message.find("users.dat.damaged-20270210-040506"), std::string::npos) << message;
  // The clock has not moved, so both the dated name and the one with the time are taken by now,
  // and the third copy must fall back on the -2.
  WriteDisk("users.dat", whole + "third tail");
  EXPECT_NE(UpdatePlayers(dir, kClock, [](PlayerRecord&, int) {}), "");
  EXPECT_EQ(Disk("users.dat.damaged-20270210"), whole + "first tail");
  EXPECT_EQ(Disk("users.dat.damaged-20270210-040506"), whole + "second tail");
  EXPECT_EQ(Disk("users.dat.damaged-20270210-040506-2"), whole + "third tail");
}

TEST_F(UsersTest, AWholeFileIsPassedWithoutACopy) {
  GameDir dir(root_);
  Create(dir, {"A", "B"});
  EXPECT_EQ(UpdatePlayers(dir, kClock, [](PlayerRecord&, int) {}), "");
  // Dropping a record on purpose is no damage: only a cut-off tail calls for a copy, not a file
  // that gets shorter.
  EXPECT_EQ(CompactPlayers(dir, kClock, [](const PlayerRecord&, int n) { return n == 1; }).Message,
            "");
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos);
}

TEST_F(UsersTest, AnotherPlayersRecordIsChangedInPlace) {
  GameDir dir(root_);
  Create(dir, {"A", "B", "C"});
  EXPECT_TRUE(ChangePlayer(dir, 2, [](PlayerRecord& r) {
    r.KnockedOut = 1;
    return true;
  }));
  // One past the end is enough to append with WritePlayer, but here there is no record to hand to
  // change(), so the answer is false and the file does not grow.
  EXPECT_FALSE(ChangePlayer(dir, 4, [](PlayerRecord&) { return true; }));
  // change() edits a copy of the record; returning false discards that edit, and record 1 is still
  // unmarked below.
  EXPECT_FALSE(ChangePlayer(dir, 1, [](PlayerRecord& r) {
    r.KnockedOut = 1;
    return false;
  }));
  std::vector<PlayerRecord> all = ScanPlayers(dir);
  EXPECT_EQ(all[0].KnockedOut, 0);
  EXPECT_EQ(all[1].KnockedOut, 1);
  EXPECT_EQ(all[2].KnockedOut, 0);
}

// A fight's outcome: both records and what goes with them are one step, which no other node can
// see half done; the other's record is found by name when it moved.
TEST_F(UsersTest, AFightsOutcomeIsStoredWholeUnderTheUsersFileLock) {
  GameDir dir(root_);
  Create(dir, {"A", "B", "C"});
  PlayerRecord me = *ReadPlayer(dir, 1);
  me.Credits = 900;
  // The number is stale on purpose: record 2 is B, while the names belong to C at 3. The names
  // decide, so C must lose the credits and B must keep his 100.
  const OtherSide other{2, "FirstC", "LastC", [](PlayerRecord& r) { r.Credits = 0; }};
  GameDirOptions noWait;
  // With no wait allowed, a lock held elsewhere is reported as LockStop immediately; a patient
  // node would stall here, since the lock is not let go until the callback returns.
  noWait.LockWait = std::chrono::milliseconds(0);
  GameDir otherNode(root_, noWait);
  bool othersLockedOut = false;
  const int at = SaveFightOutcome(dir, 1, me, &other, [&] {
    // Runs inside the step, while the users-file lock is still held exclusively, so even a reader
    // on another node is kept out.
    try {
      (void)ScanPlayers(otherNode);
    } catch (const LockStop&) {
      othersLockedOut = true;
    }
    // Takes the lock of log.dat inside that of users.dat. Other code that needs both must take
    // them in this order, or two nodes could each wait for the other.
    AppendNews(dir, "15 !A defeats C in combat.");
  });
  EXPECT_EQ(at, 1);
  EXPECT_TRUE(othersLockedOut);
  const std::vector<PlayerRecord> all = ScanPlayers(dir);
  EXPECT_EQ(static_cast<int>(all[0].Credits), 900);
  EXPECT_EQ(static_cast<int>(all[1].Credits), 100);
  EXPECT_EQ(static_cast<int>(all[2].Credits), 0);
  EXPECT_NE(Disk("log.dat").find("15 !A defeats C in combat."), std::string::npos);
}

// No node waits for this one's disk: the syncs of a fight's outcome (both records, the message,
// the news) come once every lock of it is let go, and before the save is over.
TEST_F(UsersTest, AFightsOutcomeIsSyncedAfterItsLocksAreLetGo) {
  GameDirOptions noWait;
  noWait.LockWait = std::chrono::milliseconds(0);
  GameDir otherNode(root_, noWait);
  // Tries for a shared lock without waiting: getting it means that nobody holds the file
  // exclusively at that moment.
  const auto free = [&](std::string_view name) {
    try {
      otherNode.WithShared(name, [](const LockedFile&) {});
      return true;
    } catch (const LockStop&) {
      return false;
    }
  };
  std::map<std::string, bool> synced;  // each file synced, and whether every lock was free then
  GameDirOptions options;
  options.OnFileSync = [&](std::string_view name) {
    // Probed from inside the sync itself, so the value tells whether another node could have used
    // all three files while this one was waiting for the disk.
    synced[std::string(name)] = free("users.dat") && free("messages.dat") && free("log.dat");
  };
  GameDir dir(root_, options);
  Create(dir, {"A", "B", "C"});
  AppendNews(dir, "9 !Maintenance Runs.");
  PlayerRecord me = *ReadPlayer(dir, 1);
  me.Credits = 900;
  const OtherSide other{2, "FirstC", "LastC", [](PlayerRecord& r) { r.Credits = 0; }};
  // Forgets the syncs of the creations and the first news line; only those of the fight's outcome
  // are judged.
  synced.clear();
  (void)SaveFightOutcome(dir, 1, me, &other, [&] {
    Message m{.Status = 'R',
              .Date = "2/10/27",
              .To = "C",
              .From = "A",
              .Subject = "ATTACK",
              .Body = {"Hit."}};
    // ASSERT returns from the enclosing function, here the callback, which works because it
    // returns void.
    ASSERT_TRUE(SaveMessage(dir, m, MessageOrigin::Automatic));
    AppendNews(dir, "15 !A defeats C in combat.");
  });
  // Comparing the whole map checks three things at once: each of these files was synced before the
  // call returned, no other file was, and the locks were free each time. Saving the message
  // accounts for two of them, messages.dat and 1.msg.
  const std::map<std::string, bool> expected = {
      {"1.msg", true}, {"log.dat", true}, {"messages.dat", true}, {"users.dat", true}};
  EXPECT_EQ(synced, expected);
}

TEST_F(UsersTest, WritePlayerOverwritesInPlaceOrAppendsOnePastTheEnd) {
  GameDir dir(root_);
  Create(dir, {"A", "B"});
  PlayerRecord b = TestPlayer({.First = "FirstB", .Last = "LastB", .Alias = "B", .Experience = 50});
  WritePlayer(dir, 2, b);
  // The file holds two records, so 3 is one past the end and appends. That makes 4 the next number
  // allowed, and 5 below would leave a gap, which is a FileError.
  WritePlayer(dir, 3, TestPlayer({.First = "X", .Last = "Y", .Alias = "Z"}));
  EXPECT_THROW(WritePlayer(dir, 5, TestPlayer({.First = "P", .Last = "Q", .Alias = "R"})),
               FileError);
  std::vector<PlayerRecord> all = ScanPlayers(dir);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].Experience, 50);
  EXPECT_EQ(all[2].Alias.View(), "Z");
}

// The results are positions from 0, not record numbers. The three tens lie at 1, 3 and 6, the
// fives at 0 and 2, then come the zero at 4 and the -3 at 5; a sort that is not stable could swap
// the equal ones.
TEST(RankByExperience, HighestFirstAndEqualsInFileOrder) {
  std::vector<PlayerRecord> players;
  for (int exp : {5, 10, 5, 10, 0, -3, 10})
    players.push_back(TestPlayer({.First = "f", .Last = "l", .Alias = "a", .Experience = exp}));
  EXPECT_EQ(RankByExperience(players), (std::vector<int>{1, 3, 6, 0, 2, 4, 5}));
  EXPECT_TRUE(RankByExperience({}).empty());
}

class PlanetsTest : public UsersTest {};

using testing::TestPlanet;

TEST_F(PlanetsTest, APlanetComesWithItsGalaxysName) {
  // The fourth planet carries galaxy 9, outside 1 to 3: it still loads, only with an empty galaxy
  // name.
  WriteDisk("planets.dat", RecordBytes(std::vector{TestPlanet(1, 1), TestPlanet(2, 2),
                                                   TestPlanet(3, 3), TestPlanet(4, 9)}));
  GameDir dir(root_);
  struct Case {
    int N;
    const char* Galaxy;
  };
  for (Case c : {Case{1, "Milky Way"}, Case{2, "Palpatine"}, Case{3, "Andromeda"}, Case{4, ""}}) {
    LoadedPlanet loaded = LoadPlanet(dir, c.N);
    EXPECT_EQ(loaded.Planet.Name.View(), "World " + std::to_string(c.N));
    EXPECT_EQ(loaded.Planet.Number, c.N);
    EXPECT_EQ(loaded.GalaxyName, c.Galaxy);
  }
}

// The catalogue is only ever replaced whole (the data tool renames a new one in): a planet is read
// with no lock, so nothing that holds the file's lock holds up a login.
TEST_F(PlanetsTest, APlanetIsReadWithNoLock) {
  WriteDisk("planets.dat", RecordBytes(std::vector{TestPlanet(1, 1), TestPlanet(2, 2)}));
  GameDir other(root_);
  GameDirOptions noWait;
  noWait.LockWait = std::chrono::milliseconds(0);
  GameDir dir(root_, noWait);
  // The exclusive lock is held for the whole callback, and `dir` may not wait, so a LoadPlanet
  // that asked for the lock would throw LockStop here.
  other.WithExclusive("planets.dat", [&](LockedFile&) {
    EXPECT_EQ(LoadPlanet(dir, 2).Planet.Name.View(), "World 2");
  });
}

TEST_F(PlanetsTest, AMissingOrShortCatalogueIsAFileErrorNamingIt) {
  GameDir dir(root_);
  try {
    (void)LoadPlanet(dir, 1);
    // Reached only when nothing was thrown. An exception of another type is not caught below and
    // fails the test as well.
    ADD_FAILURE() << "no catalogue, no planet";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("planets.dat is missing"), std::string::npos) << e.what();
  }
  const std::string two = RecordBytes(std::vector{TestPlanet(1), TestPlanet(2)});
  // Two whole records and 30 bytes of a third. Number 3 would begin in that tail, 0 and -1 lie
  // before the first record and 21 far past the end; all are refused with the count of whole
  // records.
  WriteDisk("planets.dat", two + two.substr(0, 30));
  for (int n : {3, 0, -1, 21}) {
    try {
      (void)LoadPlanet(dir, n);
      ADD_FAILURE() << "planet " << n;
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("planets.dat holds 2 whole planet records"),
                std::string::npos)
          << e.what();
    }
  }
}

TEST_F(UsersTest, ANewAliasIsCheckedAndWrittenUnderOneLock) {
  GameDir dir(root_);
  WritePlayer(dir, 1, TestPlayer({.First = "Bob", .Last = "Kay", .Alias = "Bolt"}));
  WritePlayer(dir, 2, TestPlayer({.First = "Ann", .Last = "Lee", .Alias = "Annie"}));
  PlayerRecord me = *ReadPlayer(dir, 2);
  // Differs from Bob's "Bolt" only in case, which is enough to count as taken.
  me.Alias.Set("BOLT");
  EXPECT_EQ(SavePlayerWithNewAlias(dir, 2, me), std::nullopt);
  EXPECT_EQ(ReadPlayer(dir, 2)->Alias.Str(), "Annie") << "nothing written";
  // Matches the player's own stored "Annie" once case is folded. Were that record not left out of
  // the check, a player could not change just the capitals of an alias.
  me.Alias.Set("annie");  // the player's own record does not count against it
  EXPECT_EQ(SavePlayerWithNewAlias(dir, 2, me), 2);
  EXPECT_EQ(ReadPlayer(dir, 2)->Alias.Str(), "annie");
}

TEST_F(UsersTest, TwoNodesTakingOneNewAliasAtOnceGetItOnce) {
  GameDir dir(root_);
  constexpr int kPlayers = 8;
  for (int i = 0; i < kPlayers; ++i)
    WritePlayer(dir, i + 1,
                TestPlayer({.First = "P" + std::to_string(i), .Alias = "A" + std::to_string(i)}));
  std::atomic<int> won{0};
  std::vector<std::thread> nodes;
  // Each thread opens its own GameDir, as a separate node would. If the check and the write were
  // under two locks, several threads could find "Zed" free before one of them wrote it.
  for (int i = 0; i < kPlayers; ++i)
    nodes.emplace_back([&, i] {
      GameDir mine(root_);
      PlayerRecord me = *ReadPlayer(mine, i + 1);
      me.Alias.Set("Zed");
      if (SavePlayerWithNewAlias(mine, i + 1, me)) ++won;
    });
  for (std::thread& t : nodes) t.join();
  EXPECT_EQ(won, 1);
  int zeds = 0;
  // Counts in the file as well as by return value, so a winner whose record was overwritten, or a
  // loser who wrote all the same, would show.
  for (const PlayerRecord& r : ScanPlayers(dir)) zeds += r.Alias.Str() == "Zed";
  EXPECT_EQ(zeds, 1);
}

// Several nodes create characters, take paging slots, save and write news in one directory at
// the same time. Afterwards no number or slot was handed out twice and nothing was lost.
TEST_F(UsersTest, NodesWorkingAtOnceNeverShareANumberOrASlotAndLoseNothing) {
  // Four nodes make 4 * 24 = 96 characters, just below MaxPlayers, so GameFull cannot interfere.
  // They also take 80 slots and write 100 news lines.
  constexpr int kNodes = 4, kPlayers = 24, kSlots = 20, kNews = 25;
  // Plain arrays of fixed size, so that a node can send it through a pipe as raw bytes and the
  // parent knows how many to expect.
  struct Report {
    int Numbers[kPlayers];
    int Slots[kSlots];
  };
  std::vector<std::pair<pid_t, int>> children;
  // The nodes keep running until every report is in: a slot is a running game's only while it
  // runs, and a node that ended early would hand its slots on.
  int go[2];
  // Nothing is ever written to this pipe. A node's read returns when the last write end is closed,
  // and every process has one after the fork, so each node closes its own copy and the parent
  // closes the final one.
  ASSERT_EQ(::pipe(go), 0);
  for (int node = 0; node < kNodes; ++node) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(out[0]);
      int code = 0;
      // Nothing may escape from the child: it is a copy of the test runner, and an exception
      // passing upwards would have it carry on with the tests. It therefore always ends in _exit,
      // with 1 for an exception and 2 for a report not sent whole.
      try {
        GameDir dir(root_);
        Report report{};
        PlayerRecord mine{};
        int myNumber = 0;
        // Declared inside the try block, so the holds outlive the loop and the wait on `go`, and
        // are let go only when the node is about to end.
        std::vector<Presence> holds;
        // Runs to the largest of the three counts, 25, so creations, saves, slots and news are
        // mixed together and the nodes contend for several files at once.
        for (int i = 0; i < std::max({kPlayers, kSlots, kNews}); ++i) {
          const std::string tag = "N" + std::to_string(node) + "P" + std::to_string(i);
          if (i < kPlayers) {
            PlayerRecord p = TestPlayer({.First = "Node" + std::to_string(node),
                                         .Last = "P" + std::to_string(i),
                                         .Alias = tag});
            CreationResult made = AppendNewPlayer(dir, p);
            if (made.Outcome != Creation::Created) throw std::runtime_error("not created");
            report.Numbers[i] = made.RecordNumber;
            if (i == 0) {
              mine = p;
              myNumber = made.RecordNumber;
            }
            // Saves the node's first character after each creation while other nodes append. Its
            // experience ends at 24, so the value found later tells whether the last save
            // survived.
            mine.Experience = i + 1;
            myNumber = SavePlayer(dir, myNumber, mine);
          }
          if (i < kSlots) {
            SlotTaken taken = TakeSlot(dir, node + 1);
            if (!taken.Hold) throw std::runtime_error("no slot");
            report.Slots[i] = taken.Slot;
            holds.push_back(std::move(*taken.Hold));  // each slot stays held, as by a game
          }
          if (i < kNews) AppendNews(dir, "15 !" + tag + " is seen in the Milky Way galaxy.");
        }
        // The report is a few hundred bytes at most and fits in the pipe's buffer, so the write
        // does not block although the parent reads the nodes one after another.
        if (::write(out[1], &report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
          code = 2;
        }
        ::close(go[1]);
        char done = 0;
        (void)!::read(go[0], &done, 1);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    ::close(out[1]);
    children.emplace_back(pid, out[0]);
  }

  // Multisets keep duplicates, so a number or slot given out twice remains visible: a set of the
  // same values would be smaller.
  std::multiset<int> numbers, slots;
  std::vector<std::size_t> received;
  for (auto [pid, fd] : children) {
    Report report{};
    std::size_t got = 0;
    // A read from a pipe may return part of what was asked, hence the loop. Zero means that the
    // node ended without sending the rest; the short count is kept and judged below, after the
    // nodes have been let go.
    while (got < sizeof report) {
      ssize_t n = ::read(fd, reinterpret_cast<char*>(&report) + got, sizeof report - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    received.push_back(got);
    numbers.insert(std::begin(report.Numbers), std::end(report.Numbers));
    slots.insert(std::begin(report.Slots), std::end(report.Slots));
  }
  ::close(go[0]);
  ::close(go[1]);
  // Comes after both ends of `go` are closed. Waiting earlier would hang, because the nodes do not
  // end until the last write end is gone.
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    ::waitpid(children[i].first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a node failed";
    ASSERT_EQ(received[i], sizeof(Report));
  }

  GameDir dir(root_);
  // Numbers 1..96, each once, and each record is the character its number was given to.
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kNodes * kPlayers));
  EXPECT_EQ(std::set<int>(numbers.begin(), numbers.end()).size(), numbers.size());
  std::vector<PlayerRecord> all = ScanPlayers(dir);
  ASSERT_EQ(all.size(), static_cast<std::size_t>(kNodes * kPlayers));
  std::set<std::string> aliases;
  for (const PlayerRecord& r : all) {
    // Rebuilds the alias from the caller names: "Node2" and "P7" give "N" + "2" + "P7" = "N2P7". A
    // record mixed from two characters would not match.
    EXPECT_EQ(r.Alias.Str(), "N" + r.FirstName.Str().substr(4) + r.LastName.Str());
    aliases.insert(r.Alias.Str());
  }
  EXPECT_EQ(aliases.size(), all.size());
  for (int node = 0; node < kNodes; ++node) {
    std::optional<FoundPlayer> first = FindPlayerByName(dir, "Node" + std::to_string(node), "P0");
    ASSERT_TRUE(first);
    // Only the P0 characters were saved again after their creation, the last time with an
    // experience of 24.
    EXPECT_EQ(first->Record.Experience, kPlayers) << "the last save of node " << node;
  }

  // Slots: every one handed out once, and page.dat marks exactly those.
  EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), slots.size());
  const SlotTable table = ReadSlotTable(dir);
  // The nodes have ended by now, but their marks still stand in the table: 4 * 20 = 80 of them, so
  // none was overwritten by another node's.
  EXPECT_EQ(CountTakenSlots(table), kNodes * kSlots);
  for (int k : slots) EXPECT_EQ(table.Slot(k), 1) << k;

  // News: the header once, then every node's every line.
  std::vector<std::string> lines = SplitLines(Disk("log.dat"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], NewsHeaderLine);
  // Leaves the header out; the total of 100 and the count of one per line together rule out lost,
  // doubled and torn lines, as well as a second header.
  std::multiset<std::string> news(lines.begin() + 1, lines.end());
  EXPECT_EQ(news.size(), static_cast<std::size_t>(kNodes * kNews));
  for (int node = 0; node < kNodes; ++node) {
    for (int i = 0; i < kNews; ++i) {
      const std::string line = "15 !N" + std::to_string(node) + "P" + std::to_string(i) +
                               " is seen in the Milky Way galaxy.";
      EXPECT_EQ(news.count(line), 1u) << line;
    }
  }
}

}  // namespace
}  // namespace skarn
