// Text from other callers and from game files, as it reaches a caller's terminal.
#include "common/console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/screenindex.h"
#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"
#include "door/testing/caller_line.h"

namespace skarn {
namespace {

// One stored text and the two forms expected of it, so that a case shows where the terminals
// differ.
struct UntrustedCase {
  const char* Name;
  std::string Stored;
  std::string Cp437, Utf8Mode;  // what each terminal is handed to draw
};

class UntrustedText : public ::testing::TestWithParam<UntrustedCase> {};

TEST_P(UntrustedText, ControlsBecomeSpacesAndTheEightBitControlsLettersOnAPcTerminal) {
  const UntrustedCase& c = GetParam();
  door::DoorOptions pc;
  door::testing::CallerLine cp437(pc);
  door::DoorOptions utf8;
  utf8.Utf8 = true;
  door::testing::CallerLine unicode(utf8);
  EXPECT_EQ(Untrusted(cp437.Line(), c.Stored), c.Cp437);
  EXPECT_EQ(Untrusted(unicode.Line(), c.Stored), c.Utf8Mode);
}

// The eight-bit case splits its literal after \x9b because a hex escape swallows every hex digit
// that follows, here the 2. Byte 0x9b is 155, which becomes c for the PC terminal and stays itself
// in UTF-8 mode.
INSTANTIATE_TEST_SUITE_P(
    Texts, UntrustedText,
    ::testing::Values(
        UntrustedCase{"PlainText", "Zed the Bold", "Zed the Bold", "Zed the Bold"},
        UntrustedCase{"EscapeSequence", "\x1b[2Jboo", " [2Jboo", " [2Jboo"},
        UntrustedCase{"EightBitCsi",
                      "Zed\x9b"
                      "2J",
                      "Zedc2J",
                      "Zed\x9b"
                      "2J"},
        UntrustedCase{"AccentedNames", "\x80\x81\x8e\x99\x9f", "CuAOf", "\x80\x81\x8e\x99\x9f"},
        UntrustedCase{"DeleteAndBell", "a\x7f\x07z", "a  z", "a  z"},
        UntrustedCase{"LettersAbove159Stay", "\xa0\xe1\xfe", "\xa0\xe1\xfe", "\xa0\xe1\xfe"}),
    [](const ::testing::TestParamInfo<UntrustedCase>& c) { return std::string(c.param.Name); });

class ScreenFileTest : public testing::GameDirTest {
 protected:
  std::string Shown(GameDir& files, char letter) {
    door::testing::CallerLine caller(door::DoorOptions{});
    ShowScreen(caller.Line(), files, letter);
    caller.Line().Flush();
    return caller.Received();
  }
};

TEST_F(ScreenFileTest, ASysopsEditShowsAtTheNextScreen) {
  namespace fs = std::filesystem;
  const fs::path file = root_ / "RESOURCE.ANS";
  // One GameDir serves the whole test, so anything it remembers about the file has to be noticed
  // as out of date.
  GameDir files(root_);
  EXPECT_EQ(Shown(files, 'a'), "File RESOURCE.ANS missing\r\n");
  WriteDisk("RESOURCE.ANS", "aOld title\r\nbMenu\r\n");
  EXPECT_EQ(Shown(files, 'a'), "Old title\r\n");
  EXPECT_EQ(Shown(files, 'b'), "Menu\r\n");

  // Rewritten in place, same size, at a later time.
  const auto when = fs::last_write_time(file);
  WriteDisk("RESOURCE.ANS", "aNew title\r\nbMenu\r\n");
  // The time is moved by hand because two quick writes of the same size could otherwise carry the
  // same time stamp.
  fs::last_write_time(file, when + std::chrono::seconds(5));
  EXPECT_EQ(Shown(files, 'a'), "New title\r\n");

  // Replaced by another file of the same size and time.
  WriteDisk("RESOURCE.ANS.new", "aTop title\r\nbMenu\r\n");
  // Old, New and Top have three letters each, so with the time copied too, neither size nor time
  // can give the replacement away.
  fs::last_write_time(root_ / "RESOURCE.ANS.new", fs::last_write_time(file));
  fs::rename(root_ / "RESOURCE.ANS.new", file);
  EXPECT_EQ(Shown(files, 'a'), "Top title\r\n");

  // Removal must bring back the missing message even though the file was read before, and a new
  // file must then be picked up.
  fs::remove(file);
  EXPECT_EQ(Shown(files, 'b'), "File RESOURCE.ANS missing\r\n");
  WriteDisk("RESOURCE.ANS", "bBack\r\n");
  EXPECT_EQ(Shown(files, 'b'), "Back\r\n");
}

FileVersion VersionOnDisk(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  FileVersion v;
  v.Device = st.st_dev;
  v.Inode = st.st_ino;
  v.Size = static_cast<std::uint64_t>(st.st_size);
  v.Modified = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
  v.Changed = std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
  return v;
}

// The first game to open the screen file keeps where its sections lie; the next games go by that
// until the file is another.
TEST_F(ScreenFileTest, LaterGamesFindTheSectionsByTheIndexUntilTheFileChanges) {
  WriteDisk("RESOURCE.ANS", "aTitle\r\nbMenu\r\ncLast\r\n");
  {
    GameDir first(root_);
    EXPECT_EQ(Shown(first, 'b'), "Menu\r\n");
  }
  ASSERT_TRUE(std::filesystem::exists(root_ / kScreenIndexFile));
  {
    GameDir next(root_);
    EXPECT_EQ(Shown(next, 'c'), "Last\r\n");
    EXPECT_EQ(Shown(next, 'a'), "Title\r\n");
  }

  // What the next game shows is where the index says: one that puts c where a is shows a.
  door::ScreenSections::Index forged =
      door::ScreenSections::Of("aTitle\r\nbMenu\r\ncLast\r\n").WholeIndex();
  forged[static_cast<unsigned char>('c')] = forged[static_cast<unsigned char>('a')];
  WriteDisk(kScreenIndexFile, EncodeScreenIndex(VersionOnDisk(root_ / "RESOURCE.ANS"), forged));
  {
    GameDir next(root_);
    EXPECT_EQ(Shown(next, 'c'), "Title\r\n");
  }

  // The sysop's edit, the same size: the index is void and made again.
  WriteDisk("RESOURCE.ANS", "aTitle\r\nbMenu\r\ncTail\r\n");
  {
    GameDir next(root_);
    EXPECT_EQ(Shown(next, 'c'), "Tail\r\n");
  }
  {
    GameDir next(root_);
    EXPECT_EQ(Shown(next, 'c'), "Tail\r\n");
    EXPECT_EQ(Shown(next, 'b'), "Menu\r\n");
  }
}

// A game starting never waits on the index's lock: another node holding it (as one writing it
// did) neither keeps the index from a reader nor one that makes it from writing it.
TEST_F(ScreenFileTest, TheIndexIsReadAndWrittenWhileAnotherNodeHoldsItsLock) {
  const std::string screens = "aTitle\r\nbMenu\r\ncLast\r\n";
  WriteDisk("RESOURCE.ANS", screens);
  testing::HeldLock held(root_, kScreenIndexFile);
  {
    GameDir first = Impatient();
    EXPECT_EQ(Shown(first, 'b'), "Menu\r\n");
  }
  ASSERT_TRUE(std::filesystem::exists(root_ / kScreenIndexFile));

  door::ScreenSections::Index forged = door::ScreenSections::Of(screens).WholeIndex();
  forged[static_cast<unsigned char>('c')] = forged[static_cast<unsigned char>('a')];
  WriteDisk(kScreenIndexFile, EncodeScreenIndex(VersionOnDisk(root_ / "RESOURCE.ANS"), forged));
  GameDir next = Impatient();
  EXPECT_EQ(Shown(next, 'c'), "Title\r\n");  // by the index
}

// An index from the game directory is checked before it is believed: another version, a cut or
// lengthened file, or a run outside the screen file is no index.
TEST(ScreenIndex, OnlyAWholeIndexOfThatVersionIsTaken) {
  const FileVersion v{.Device = 3, .Inode = 44, .Size = 30, .Modified = 5, .Changed = 6};
  const door::ScreenSections::Index index =
      door::ScreenSections::Of("aTitle\r\nbMenu\r\ncLast\r\n").WholeIndex();
  const Bytes bytes = EncodeScreenIndex(v, index);
  ASSERT_EQ(DecodeScreenIndex(bytes, v), index);
  FileVersion other = v;
  other.Changed = 7;
  EXPECT_EQ(DecodeScreenIndex(bytes, other), std::nullopt);
  for (std::size_t cut = 0; cut < bytes.size(); ++cut)
    EXPECT_EQ(DecodeScreenIndex(std::string_view(bytes).substr(0, cut), v), std::nullopt) << cut;
  EXPECT_EQ(DecodeScreenIndex(bytes + "x", v), std::nullopt);
  door::ScreenSections::Index outside = index;
  outside[static_cast<unsigned char>('c')].End = 31;
  EXPECT_EQ(DecodeScreenIndex(EncodeScreenIndex(v, outside), v), std::nullopt);
  door::ScreenSections::Index backwards = index;
  backwards[static_cast<unsigned char>('b')].Start = 20;
  EXPECT_EQ(DecodeScreenIndex(EncodeScreenIndex(v, backwards), v), std::nullopt);
}

}  // namespace
}  // namespace skarn
