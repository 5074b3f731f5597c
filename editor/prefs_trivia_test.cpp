#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/records.h"
#include "common/settings.h"
#include "door/testing/caller_line.h"
#include "door/testing/temp_dir.h"
#include "door/testing/text.h"
#include "editor/editor.h"
#include "editor/testing/fixture.h"

namespace skarn::editor {
namespace {

using door::testing::PlainText;

using Fixture = EditorFixture;

// Settings whose reserved field carries bytes behind its length, as another writer leaves them.
std::string StoredSettings() {
  SettingsRecord s = DefaultSettings();
  std::memset(s.ReservedName.Bytes, 0xA5, sizeof s.ReservedName.Bytes);
  s.ReservedName.Set("OWNER");
  const auto b = ToBytes(s);
  return std::string(b.data(), b.size());
}

SettingsRecord Read(const std::string& bytes) {
  return FromBytes<SettingsRecord>(std::span<const char>(bytes.data(), bytes.size()));
}

TEST(PreferenceEditor, NoLeavesTheFileByteForByte) {
  Fixture f;
  f.files.ReplaceFile(SettingsFileName, StoredSettings());
  f.Run("f9\rastuff\rd30\rqn", PreferenceEditor);
  EXPECT_EQ(f.Disk(SettingsFileName), StoredSettings());
}

TEST(PreferenceEditor, YesWritesTheChangesAndKeepsTheReservedBytes) {
  Fixture f;
  f.files.ReplaceFile(SettingsFileName, StoredSettings());
  f.Run("f9\rp7\rj2\rd999\ra/bbs/scores.asc\rc\rqy", PreferenceEditor);
  const std::string disk = f.Disk(SettingsFileName);
  ASSERT_EQ(disk.size(), sizeof(SettingsRecord));
  const SettingsRecord s = Read(disk);
  EXPECT_EQ(s.StreetFightsPerDay, 9);
  EXPECT_EQ(s.PlayerFightsPerDay, 7);
  EXPECT_EQ(s.JumpsPerDay, 2);
  EXPECT_EQ(s.DaysUntilDelete, 999);
  EXPECT_EQ(s.AsciiBulletinPath.Str(), "/BBS/SCORES.ASC");
  EXPECT_EQ(s.AnsiBulletinPath.Str(), "SCORES.ANS");  // an empty answer keeps it
  const SettingsRecord stored = Read(StoredSettings());
  EXPECT_EQ(0, std::memcmp(&s.ReservedName, &stored.ReservedName, sizeof s.ReservedName));
}

struct RefusedCase {
  std::string Name;
  std::string Keys;
  bool Message;
};

class PreferenceRefusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PreferenceRefusals, ZeroOrNoNumberChangesNothing) {
  Fixture f;
  f.files.ReplaceFile(SettingsFileName, StoredSettings());
  const std::string out = f.Run(GetParam().Keys + "qy", PreferenceEditor);
  EXPECT_EQ(out.find("Error.  No change made.") != std::string::npos, GetParam().Message);
  EXPECT_EQ(Read(f.Disk(SettingsFileName)).StreetFightsPerDay, 15);
}

INSTANTIATE_TEST_SUITE_P(Editor, PreferenceRefusals,
                         ::testing::Values(RefusedCase{"Zero", "f0\r ", true},
                                           RefusedCase{"Negative", "f-4\r ", true},
                                           RefusedCase{"Letters", "fxy\r ", true},
                                           RefusedCase{"EmptyIsSilent", "f\r", false}),
                         [](const auto& c) { return c.param.Name; });

TEST(PreferenceEditor, AChangeMadeByAnotherProgramMeanwhileIsKept) {
  Fixture f;
  f.files.ReplaceFile(SettingsFileName, StoredSettings());
  f.caller.Type("f9\rq");
  // Saved between the editor's read and its write: only the field the sysop typed is put in.
  std::thread other([&] {
    std::string seen;
    while (seen.find("Save changes?") == std::string::npos) seen += f.caller.Received();
    SettingsRecord s = Read(StoredSettings());
    s.JumpsPerDay = 42;
    SaveSettings(f.files, s);
    f.caller.Type("y");
    f.caller.EndKeys();
  });
  try {
    PreferenceEditor(f.e);
  } catch (const door::SessionEnded&) {
    ADD_FAILURE() << "the editor wanted more keys";
  }
  other.join();
  const SettingsRecord s = Read(f.Disk(SettingsFileName));
  EXPECT_EQ(s.StreetFightsPerDay, 9);
  EXPECT_EQ(s.JumpsPerDay, 42);
}

TEST(PreferenceEditor, ADamagedFileIsShownFirst) {
  Fixture f;
  f.files.ReplaceFile(SettingsFileName, "short");
  std::string out = f.Run(" qn", PreferenceEditor);
  std::replace(out.begin(), out.end(), '\n', ' ');  // the notice is wrapped between words
  EXPECT_NE(out.find("is damaged (5 bytes where 533 belong)"), std::string::npos) << out;
  EXPECT_EQ(f.Disk(SettingsFileName), "short");
}

// --- trivia ----------------------------------------------------------------------------------

TriviaRecord Question(int n) {
  TriviaRecord r{};
  r.Question.Set("Question " + std::to_string(n) + "?");
  r.ChoiceOne.Set("one");
  r.ChoiceTwo.Set("two");
  r.ChoiceThree.Set("three");
  r.CorrectChoice = '2';
  return r;
}

void StoreQuestions(GameDir& dir, int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) {
    const auto b = ToBytes(Question(i));
    bytes.append(b.data(), b.size());
  }
  dir.ReplaceFile(TriviaFileName, bytes);
}

std::vector<TriviaRecord> Questions(const GameDir& dir) {
  const std::string bytes = dir.ReadFile(TriviaFileName).value_or("");
  return ReadRecords<TriviaRecord>(std::span<const char>(bytes.data(), bytes.size())).Records;
}

TEST(TriviaEditor, MissingFileIsReported) {
  Fixture f;
  const std::string out = f.Run(" ", TriviaEditor);
  EXPECT_NE(out.find("Unable to locate TRIVIA.DAT file.  Can not run trivia editor."),
            std::string::npos);
  EXPECT_FALSE(f.files.Exists(TriviaFileName));
}

TEST(TriviaEditor, EmptyFileOffersTheFirstQuestion) {
  Fixture f;
  f.files.ReplaceFile(TriviaFileName, "");
  const std::string out = f.Run("yWho?\ra\rb\rc\r3q", TriviaEditor);
  EXPECT_NE(out.find("TRIVIA.DAT holds no questions yet"), std::string::npos);
  ASSERT_EQ(Questions(f.files).size(), 1u);
  EXPECT_EQ(Questions(f.files)[0].Question.Str(), "Who?");
  EXPECT_EQ(Questions(f.files)[0].CorrectChoice, '3');
}

TEST(TriviaEditor, TheLastRecordCannotBeDeleted) {
  Fixture f;
  StoreQuestions(f.files, 1);
  const std::string out = f.Run("d q", TriviaEditor);
  EXPECT_NE(out.find("Sorry, you can not delete the last trivia record."), std::string::npos);
  EXPECT_EQ(Questions(f.files).size(), 1u);
}

TEST(TriviaEditor, DeletingRecordFiveOfFiveShowsFourOfFour) {
  Fixture f;
  StoreQuestions(f.files, 5);
  const std::string out = f.Run("j5\rdyq", TriviaEditor);
  const auto working = out.find("WORKING...");
  ASSERT_NE(working, std::string::npos);
  EXPECT_NE(out.find(" Trivia Question 4 of 4 ", working), std::string::npos);
  ASSERT_EQ(Questions(f.files).size(), 4u);
  EXPECT_EQ(Questions(f.files)[3].Question.Str(), "Question 4?");
  EXPECT_FALSE(f.files.Exists("temptriv.dat"));
}

TEST(TriviaEditor, AnAdditionLeftAtTheCorrectChoiceAddsNothing) {
  Fixture f;
  StoreQuestions(f.files, 5);
  const std::string before = f.Disk(TriviaFileName);
  f.Run("aWhy?\rx\ry\rz\r\rq", TriviaEditor);
  EXPECT_EQ(f.Disk(TriviaFileName), before);
}

TEST(TriviaEditor, ACompletedAdditionIsShownAsTheLast) {
  Fixture f;
  StoreQuestions(f.files, 5);
  const std::string out = f.Run("aWhy?\rx\ry\rz\r41q", TriviaEditor);
  EXPECT_NE(out.find(" Trivia Question 6 of 6 "), std::string::npos);
  ASSERT_EQ(Questions(f.files).size(), 6u);
  EXPECT_EQ(Questions(f.files)[5].CorrectChoice, '1');  // the 4 was ignored
}

TEST(TriviaEditor, CorrectChoiceIgnoresFourAndEnterKeepsIt) {
  Fixture f;
  StoreQuestions(f.files, 2);
  f.Run("54\r.543q", TriviaEditor);
  EXPECT_EQ(Questions(f.files)[0].CorrectChoice, '2');
  EXPECT_EQ(Questions(f.files)[1].CorrectChoice, '3');
}

TEST(TriviaEditor, TextChangesAreWrittenAndEmptyKeepsThem) {
  Fixture f;
  StoreQuestions(f.files, 2);
  f.Run(".1New?\r2\r4last\rq", TriviaEditor);
  const auto q = Questions(f.files);
  EXPECT_EQ(q[0].Question.Str(), "Question 1?");
  EXPECT_EQ(q[1].Question.Str(), "New?");
  EXPECT_EQ(q[1].ChoiceOne.Str(), "one");
  EXPECT_EQ(q[1].ChoiceThree.Str(), "last");
}

TEST(TriviaEditor, ADamagedFileKeepsItsCutOffBytes) {
  Fixture f;
  StoreQuestions(f.files, 2);
  f.files.Append(TriviaFileName, "tail");
  const std::string out = f.Run(" dyq", TriviaEditor);
  EXPECT_NE(out.find("trivia.dat is damaged: it ends in 4 bytes"), std::string::npos);
  const std::string disk = f.Disk(TriviaFileName);
  EXPECT_EQ(disk.size(), sizeof(TriviaRecord) + 4);
  EXPECT_EQ(disk.substr(disk.size() - 4), "tail");
}

struct TriviaBrowse {
  std::string Name, Keys, Expected;
};
class TriviaBrowsing : public ::testing::TestWithParam<TriviaBrowse> {};

TEST_P(TriviaBrowsing, ThreeQuestions) {
  Fixture f;
  StoreQuestions(f.files, 3);
  const std::string out = f.Run(GetParam().Keys + " q", TriviaEditor);
  EXPECT_NE(out.find(GetParam().Expected), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Editor, TriviaBrowsing,
    ::testing::Values(
        TriviaBrowse{"PreviousOnTheFirst", ",", "YOU ARE AT THE FIRST RECORD ALREADY"},
        TriviaBrowse{"NextOnTheLast", "...", "YOU ARE AT THE LAST RECORD ALREADY"},
        TriviaBrowse{"JumpToZero", "j0\r", "That is not a valid jump request.  Please try again."},
        TriviaBrowse{"JumpToNothing", "j\r",
                     "That is not a valid jump request.  Please try again."},
        TriviaBrowse{"JumpPastTheEnd", "j4\r", "There are not that many records presently."},
        TriviaBrowse{"JumpToThree", "j3\r", "Question 3?"}),
    [](const auto& c) { return c.param.Name; });

}  // namespace
}  // namespace skarn::editor
