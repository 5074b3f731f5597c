// The message base's files: the index, the names in any case, damaged messages read safely,
// numbers taken under the index's lock, and many processes saving at once.
#include "common/messages.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "common/testing/game_dir.h"
#include "common/testing/held_lock.h"

namespace skarn {
namespace {

using testing::GameDirTest;

struct IndexCase {
  const char* Name;
  const char* Bytes;
  std::optional<MessageIndex> Parsed;
};

class IndexText : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexText, IsTwoNumbersOrNothing) {
  EXPECT_EQ(ParseMessageIndex(GetParam().Bytes), GetParam().Parsed);
}

INSTANTIATE_TEST_SUITE_P(
    MessageBase, IndexText,
    ::testing::Values(IndexCase{"TwoLines", "250\r\n150\r\n", MessageIndex{250, 150}},
                      IndexCase{"NewBase", "0\r\n0\r\n", MessageIndex{0, 0}},
                      IndexCase{"LoneLfAndBlanks", " 7 \n\t3", MessageIndex{7, 3}},
                      IndexCase{"OneLine", "5\r\n", std::nullopt},
                      IndexCase{"Words", "250\r\nlots\r\n", std::nullopt},
                      IndexCase{"Empty", "", std::nullopt},
                      IndexCase{"PastThirtyTwoBits", "2147483648\r\n1\r\n", std::nullopt}),
    [](const ::testing::TestParamInfo<IndexCase>& c) { return std::string(c.param.Name); });

TEST(MessageBase, TheIndexIsWrittenAsTwoDecimalLines) {
  EXPECT_EQ(FormatMessageIndex({101, 1}), "101\r\n1\r\n");
  EXPECT_EQ(FormatMessageIndex({0, 0}), "0\r\n0\r\n");
}

struct NameCase {
  const char* Name;
  const char* File;
  std::optional<std::int32_t> Number;
};

class MessageName : public ::testing::TestWithParam<NameCase> {};

TEST_P(MessageName, IsTheNumberAndMsgInAnyCase) {
  EXPECT_EQ(MessageNumberOfName(GetParam().File), GetParam().Number);
}

INSTANTIATE_TEST_SUITE_P(
    MessageBase, MessageName,
    ::testing::Values(NameCase{"Typed", "7.Msg", 7}, NameCase{"Automatic", "7.msg", 7},
                      NameCase{"AsTheReaderLooks", "12.MSG", 12},
                      NameCase{"AnyMixOfCase", "32767.mSg", 32767},
                      NameCase{"LeadingZero", "07.msg", std::nullopt},
                      NameCase{"NoNumber", ".msg", std::nullopt},
                      NameCase{"NotDigits", "x7.msg", std::nullopt},
                      NameCase{"OtherExtension", "7.msgx", std::nullopt},
                      NameCase{"ATemporaryOfAWriter", ".7.Msg.4242.0.tmp", std::nullopt},
                      NameCase{"TheIndex", "messages.dat", std::nullopt},
                      NameCase{"PastThirtyTwoBits", "99999999999.msg", std::nullopt}),
    [](const ::testing::TestParamInfo<NameCase>& c) { return std::string(c.param.Name); });

TEST(MessageBase, TheDateIsMonthDayAndTwoDigitsOfTheYear) {
  EXPECT_EQ(MessageDate({1996, 3, 7}), "3/7/96");
  EXPECT_EQ(MessageDate({2026, 12, 22}), "12/22/26");
  EXPECT_EQ(MessageDate({2005, 10, 1}), "10/1/05");
  EXPECT_EQ(MessageDate({2000, 1, 31}), "1/31/00");
}

struct StoredCase {
  const char* Name;
  std::string Bytes;
  bool Readable;
  std::string To;
  std::vector<std::string> Body;
};

class StoredMessage : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredMessage, ReadsBackShowableOrNotAtAll) {
  const StoredCase& c = GetParam();
  const std::optional<Message> m = ParseMessage(c.Bytes);
  ASSERT_EQ(m.has_value(), c.Readable);
  if (!m) return;
  EXPECT_EQ(m->Number, 7);
  EXPECT_EQ(m->To, c.To);
  EXPECT_EQ(m->Body, c.Body);
}

const std::string kHeader = "7\r\nR\r\n3/7/96\r\nBOB\r\nANN\r\nHello\r\n";

INSTANTIATE_TEST_SUITE_P(
    MessageBase, StoredMessage,
    ::testing::Values(
        StoredCase{
            "Whole", kHeader + "one\r\n\r\ntwo\r\n\r\n", true, "BOB", {"one", "", "two", ""}},
        StoredCase{"NoBody", kHeader, true, "BOB", {}},
        StoredCase{"LoneLfLineEnds", "7\nR\n3/7/96\nBOB\nANN\nHello\nbody", true, "BOB", {"body"}},
        StoredCase{"ShortOfTheHeader", "7\r\nR\r\n3/7/96\r\nBOB\r\nANN\r\n", false, "", {}},
        StoredCase{"Empty", "", false, "", {}},
        StoredCase{
            "FirstLineNotANumber", "seven\r\nR\r\n3/7/96\r\nBOB\r\nANN\r\nHi\r\n", false, "", {}},
        StoredCase{"BinaryGarbage",
                   std::string("\x00\x01\xfe\x1b[2J\x7f\r\n\x00\r\n", 13) +
                       std::string(40, '\x1b') + "\n\n\n\n\n",
                   false,
                   "",
                   {}},
        StoredCase{"ControlCharactersBecomeSpaces",
                   "7\r\nR\r\n3/7/96\r\nB\x1b"
                   "B\r\nANN\r\nHi\r\n\x1b]0;x\x07"
                   "end\r\n",
                   true,
                   "B B",
                   {" ]0;x end"}},
        StoredCase{"ToWiderThanAnAlias",
                   "7\r\nR\r\n3/7/96\r\n" + std::string(40, 'Z') + "\r\n" + "ANN\r\nHi\r\n",
                   true,
                   std::string(40, 'Z'),
                   {}},
        StoredCase{"LongLineGoesOnOverSeveral",
                   kHeader + std::string(200, 'x') + "\r\nlast\r\n",
                   true,
                   "BOB",
                   {std::string(79, 'x'), std::string(79, 'x'), std::string(42, 'x'), "last"}}),
    [](const ::testing::TestParamInfo<StoredCase>& c) { return std::string(c.param.Name); });

// Cut a byte at a time: a message is read only once its six header lines are there, and never
// with more than the bytes hold.
TEST(MessageBase, AMessageCutShortIsReadOnlyAsFarAsItGoes) {
  const std::string whole = kHeader + "first line\r\n\r\nlast line\r\n";
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const std::string cut = whole.substr(0, size);
    const std::optional<Message> m = ParseMessage(cut);
    ASSERT_EQ(m.has_value(), SplitLines(cut).size() >= 6) << size;
    if (!m) continue;
    EXPECT_EQ(m->Number, 7) << size;
    EXPECT_EQ(std::string("Hello").find(m->Subject), 0u) << size;
    EXPECT_LE(m->Body.size(), 3u) << size;
  }
}

class MessageBaseFiles : public GameDirTest {
 protected:
  Message Sample(const std::string& from, const std::string& subject) const {
    Message m;
    m.Status = 'R';
    m.Date = "3/7/96";
    m.To = "BOB";
    m.From = from;
    m.Subject = subject;
    m.Body = {"body of " + from + " " + subject, ""};
    return m;
  }
};

TEST_F(MessageBaseFiles, TypedAndAutomaticMessagesAreSpelledAsTheirWritersSpellThem) {
  GameDir dir(root_);
  const auto first = SaveMessage(dir, Sample("ANN", "Hi"), MessageOrigin::Typed);
  const auto second = SaveMessage(dir, Sample("AUTO-MESSAGE", "ATTACK"), MessageOrigin::Automatic);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Number, 1);
  EXPECT_EQ(second->Number, 2);
  EXPECT_EQ(Disk("1.Msg"), "1\r\nR\r\n3/7/96\r\nBOB\r\nANN\r\nHi\r\nbody of ANN Hi\r\n\r\n");
  EXPECT_EQ(Disk("2.msg"),
            "2\r\nR\r\n3/7/96\r\nBOB\r\nAUTO-MESSAGE\r\nATTACK\r\nbody of AUTO-MESSAGE ATTACK\r\n"
            "\r\n");
  EXPECT_EQ(Disk("messages.dat"), "2\r\n1\r\n");
  EXPECT_EQ(second->Index, (MessageIndex{2, 1}));
}

struct NumberCase {
  const char* Name;
  std::optional<std::string> Index;  // messages.dat before, if any
  std::vector<std::string> Files;    // message files present
  std::int32_t Number;               // the number the save takes
  const char* IndexAfter;
};

class NextNumber : public MessageBaseFiles, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NextNumber, IsAboveEveryNumberInUseAndTheIndexFollows) {
  const NumberCase& c = GetParam();
  if (c.Index) WriteDisk("messages.dat", *c.Index);
  for (const std::string& name : c.Files) WriteDisk(name, "stale\r\n");
  GameDir dir(root_);
  const auto saved = SaveMessage(dir, Sample("ANN", "Hi"), MessageOrigin::Typed);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->Number, c.Number);
  EXPECT_EQ(Disk("messages.dat"), c.IndexAfter);
  const std::optional<Message> m = ParseMessage(Disk(std::to_string(c.Number) + ".Msg"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Number, c.Number);
  for (const std::string& name : c.Files) EXPECT_EQ(Disk(name), "stale\r\n") << name;
}

INSTANTIATE_TEST_SUITE_P(
    MessageBase, NextNumber,
    ::testing::Values(
        NumberCase{"NewBase", std::nullopt, {}, 1, "1\r\n1\r\n"},
        NumberCase{"IndexMadeByTheMenu", "0\r\n0\r\n", {}, 1, "1\r\n1\r\n"},
        NumberCase{"Ordinary", "5\r\n1\r\n", {"4.Msg", "5.msg"}, 6, "6\r\n1\r\n"},
        NumberCase{"AfterATrim", "250\r\n150\r\n", {}, 251, "251\r\n150\r\n"},
        NumberCase{"StaleFileAboveTheHighest", "3\r\n1\r\n", {"5.MSG"}, 6, "6\r\n1\r\n"},
        NumberCase{"IndexLostWithMessagesLeft", std::nullopt, {"2.msg", "3.Msg"}, 4, "4\r\n1\r\n"},
        NumberCase{
            "DamagedIndexIsRebuiltFromTheFiles", "lots\r\n", {"4.Msg", "9.msg"}, 10, "10\r\n4\r\n"},
        NumberCase{"DamagedIndexAndNoFiles", "garbage", {}, 1, "1\r\n1\r\n"},
        NumberCase{"LowestAboveHighest", "3\r\n10\r\n", {}, 10, "10\r\n10\r\n"},
        NumberCase{"NegativeNumbers", "-5\r\n-9\r\n", {}, 1, "1\r\n1\r\n"}),
    [](const ::testing::TestParamInfo<NumberCase>& c) { return std::string(c.param.Name); });

TEST_F(MessageBaseFiles, WithNoNumberLeftNothingIsWritten) {
  WriteDisk("messages.dat", "2147483647\r\n1\r\n");
  GameDir dir(root_);
  EXPECT_FALSE(SaveMessage(dir, Sample("ANN", "Hi"), MessageOrigin::Typed));
  EXPECT_EQ(Disk("messages.dat"), "2147483647\r\n1\r\n");
  EXPECT_EQ(dir.ListFiles(), std::vector<std::string>{"messages.dat"});
}

TEST_F(MessageBaseFiles, AMessageIsReadFromTheSpellingThatHoldsIt) {
  WriteDisk("7.MSG", "garbage");
  WriteDisk("7.Msg", kHeader + "body\r\n");
  WriteDisk("8.msg", "9\r\nR\r\n3/7/96\r\nBOB\r\nANN\r\nHello\r\n");  // another number inside
  GameDir dir(root_);
  const MessageFiles files = ListMessageFiles(dir);
  EXPECT_EQ(files.at(7), (std::vector<std::string>{"7.MSG", "7.Msg"}));
  const std::optional<Message> seven = ReadMessage(dir, files, 7);
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->Body, std::vector<std::string>{"body"});
  EXPECT_FALSE(ReadMessage(dir, files, 8));
  EXPECT_FALSE(ReadMessage(dir, files, 9));
}

TEST_F(MessageBaseFiles, TheMenuMakesAMissingIndexAndLeavesADamagedOneAlone) {
  GameDir dir(root_);
  EXPECT_FALSE(ReadMessageIndex(dir, {}));
  EXPECT_EQ(EnsureMessageIndex(dir, {}), (MessageIndex{0, 0}));
  EXPECT_EQ(Disk("messages.dat"), "0\r\n0\r\n");

  WriteDisk("messages.dat", "lots\r\n");
  WriteDisk("3.msg", "x");
  WriteDisk("12.Msg", "x");
  const MessageFiles files = ListMessageFiles(dir);
  EXPECT_EQ(EnsureMessageIndex(dir, files), (MessageIndex{12, 3}));
  EXPECT_EQ(ReadMessageIndex(dir, files), (MessageIndex{12, 3}));
  EXPECT_EQ(Disk("messages.dat"), "lots\r\n");
}

// A node saving holds the index's lock: a reader (the new-mail test at login, the mail menu) does
// not wait for it and reads the index as the last save left it.
TEST_F(MessageBaseFiles, ReadersOfTheIndexDoNotWaitForASave) {
  WriteDisk("messages.dat", "12\r\n3\r\n");
  testing::HeldLock saving(root_, "messages.dat");
  GameDir reader = Impatient();
  EXPECT_EQ(ReadMessageIndex(reader, {}), (MessageIndex{12, 3}));
  EXPECT_EQ(EnsureMessageIndex(reader, {}), (MessageIndex{12, 3}));
}

// Writers in processes of their own start at one moment and save and post as fast as they can:
// every message is kept once, under a number no other has, and the index ends at the highest.
TEST_F(MessageBaseFiles, ProcessesSavingAtOnceEachGetNumbersOfTheirOwn) {
  constexpr int kWriters = 6;
  constexpr int kEach = 15;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(start[1]);
      char c;
      (void)!::read(start[0], &c, 1);  // returns when the test closes its end
      int status = 0;
      try {
        // Sync makes no difference to what other processes see, only to a crash.
        GameDirOptions options;
        options.Sync = false;
        GameDir dir(root_, options);
        for (int k = 0; k < kEach; ++k) {
          const MessageOrigin origin = k % 2 ? MessageOrigin::Automatic : MessageOrigin::Typed;
          if (!SaveMessage(dir, Sample("NODE" + std::to_string(w), std::to_string(k)), origin))
            status = 1;
        }
      } catch (...) {
        status = 2;
      }
      ::_exit(status);
    }
    writers.push_back(pid);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  GameDir dir(root_);
  const MessageFiles files = ListMessageFiles(dir);
  constexpr int kAll = kWriters * kEach;
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kAll));
  EXPECT_EQ(files.begin()->first, 1);
  EXPECT_EQ(files.rbegin()->first, kAll);
  std::set<std::string> written;
  for (const auto& [number, names] : files) {
    ASSERT_EQ(names.size(), 1u) << number;
    const std::optional<Message> m = ReadMessage(dir, files, number);
    ASSERT_TRUE(m) << names[0];
    EXPECT_EQ(m->Body, Sample(m->From, m->Subject).Body) << names[0];
    const bool automatic = std::stoi(m->Subject) % 2 == 1;
    EXPECT_EQ(names[0],
              MessageFileName(number, automatic ? MessageOrigin::Automatic : MessageOrigin::Typed));
    written.insert(m->From + "/" + m->Subject);
  }
  EXPECT_EQ(written.size(), static_cast<std::size_t>(kAll)) << "a message was kept twice";
  EXPECT_EQ(Disk("messages.dat"), FormatMessageIndex({kAll, 1}));
  EXPECT_EQ(dir.ListFiles().size(), files.size() + 1) << "a temporary file was left behind";
}

}  // namespace
}  // namespace skarn
