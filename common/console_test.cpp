// Text from other callers and from game files, as it reaches a caller's terminal.
#include "common/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/game_dir.h"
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
  // Each call uses a new caller, so what was received is this one screen alone; the GameDir comes
  // from the test and carries over between calls.
  std::string Shown(const GameDir& files, char letter) {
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

}  // namespace
}  // namespace skarn
