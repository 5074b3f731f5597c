// Every record reader against its file cut a byte at a time (each length from empty to whole)
// and grown by one byte: what comes back is a clear message or a safe value, never a read past
// the end, and no pass loses bytes it was given without keeping a copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/clock.h"
#include "common/messages.h"
#include "common/newslog.h"
#include "common/pages.h"
#include "common/settings.h"
#include "common/slots.h"
#include "common/testing/game_dir.h"
#include "common/testing/records.h"
#include "common/users.h"

namespace skarn {
namespace {

using testing::RecordBytes;

const FakeClock kClock({2027, 3, 2, 2, 20, 0, 0, 0});

// One reader: its file, the file whole, and what must hold for a damaged copy of it.
struct DamageCase {
  const char* Name;
  std::string File;
  std::function<std::string()> Whole;
  // Called with the game directory holding `damaged`; `whole` is the file before the damage.
  std::function<void(GameDir&, const std::string& damaged, const std::string& whole)> Check;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.Name; }

std::string Prefix(const std::string& whole, std::size_t n) { return whole.substr(0, n); }

bool IsPrefixOf(std::string_view part, std::string_view whole) { return whole.starts_with(part); }

std::vector<PlayerRecord> WholeRecordsOf(const std::string& bytes) {
  std::vector<PlayerRecord> players;
  for (std::size_t at = 0; at + sizeof(PlayerRecord) <= bytes.size(); at += sizeof(PlayerRecord)) {
    players.push_back(FromBytes<PlayerRecord>(std::span<const char>(bytes.data() + at, 289)));
  }
  return players;
}

// The bytes of the damaged file are still somewhere in the game directory: the file itself or
// the copy a whole-file pass kept of it.
void BytesKept(const GameDir& dir, const std::string& damaged, const std::string& message) {
  if (damaged.size() % sizeof(PlayerRecord) == 0) {
    EXPECT_EQ(message, "") << "a file of whole records is no damage";
    return;
  }
  EXPECT_NE(message.find("users.dat is damaged"), std::string::npos) << message;
  bool kept = false;
  for (const auto& name : dir.ListFiles()) {
    if (name.starts_with("users.dat.damaged-")) kept = kept || dir.ReadFile(name) == damaged;
  }
  EXPECT_TRUE(kept) << "the cut-off file is copied aside as it was";
}

void SamePlayers(const std::vector<PlayerRecord>& got, const std::vector<PlayerRecord>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(RecordBytes(got[i]), RecordBytes(want[i])) << "record " << i + 1;
  }
}

std::string UsersImage() { return RecordBytes(testing::NumberedPlayers(3)); }

std::vector<DamageCase> Cases() {
  return {
      {"UsersScanAndFind", "users.dat", UsersImage,
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const auto whole = WholeRecordsOf(damaged);
         SamePlayers(ScanPlayers(dir), whole);
         EXPECT_EQ(CountPlayers(dir), static_cast<int>(whole.size()));
         for (int n = 1; n <= 4; ++n) {
           EXPECT_EQ(ReadPlayer(dir, n).has_value(), n <= static_cast<int>(whole.size()));
         }
         const auto found = FindPlayerByName(dir, "First3", "Last");
         EXPECT_EQ(found.has_value(), whole.size() >= 3);
       }},
      {"UsersWholeFilePass", "users.dat", UsersImage,
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const std::string message = UpdatePlayers(dir, kClock, [](PlayerRecord&, int) {});
         BytesKept(dir, damaged, message);
         SamePlayers(ScanPlayers(dir), WholeRecordsOf(damaged));
       }},
      {"UsersCompaction", "users.dat", UsersImage,
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const Compaction c =
             CompactPlayers(dir, kClock, [](const PlayerRecord&, int) { return true; });
         BytesKept(dir, damaged, c.Message);
         EXPECT_EQ(c.Dropped, 0);
         SamePlayers(ScanPlayers(dir), WholeRecordsOf(damaged));
       }},
      {"Planets", "planets.dat", [] { return RecordBytes(testing::TestPlanets()); },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const int whole = static_cast<int>(damaged.size() / sizeof(PlanetRecord));
         for (int n = 1; n <= std::min(whole, 21); ++n) {
           EXPECT_EQ(LoadPlanet(dir, n).Planet.Number, n);
         }
         if (whole < 21) {
           EXPECT_THROW(LoadPlanet(dir, whole + 1), FileError);
         }
       }},
      {"Catalogue", "monsters.dat",
       [] { return RecordBytes(std::vector<MonsterRecord>(3, testing::TestMonster())); },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         EXPECT_EQ(LoadCatalogue<MonsterRecord>(dir, "monsters.dat").size(),
                   damaged.size() / sizeof(MonsterRecord));
       }},
      {"Trivia", "trivia.dat",
       [] {
         TriviaRecord q;
         std::memset(&q, 0, sizeof q);
         q.Question.Set("Which planet?");
         q.ChoiceOne.Set("This one");
         q.CorrectChoice = '1';
         return RecordBytes(std::vector<TriviaRecord>(2, q));
       },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const auto questions = LoadCatalogue<TriviaRecord>(dir, "trivia.dat");
         ASSERT_EQ(questions.size(), damaged.size() / sizeof(TriviaRecord));
         for (const auto& q : questions) EXPECT_EQ(q.CorrectChoice, '1');
       }},
      {"Settings", "sysop.cfg",
       [] {
         SettingsRecord s = DefaultSettings();
         s.StreetFightsPerDay = 40;
         s.DaysUntilDelete = 90;
         return RecordBytes(s);
       },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const SettingsLoad load = LoadSettings(dir);
         if (damaged.size() < sizeof(SettingsRecord)) {
           EXPECT_NE(load.Message, "") << "a cut-off sysop.cfg is reported";
           EXPECT_EQ(RecordBytes(load.Settings), RecordBytes(DefaultSettings()));
         } else {
           EXPECT_EQ(load.Message, "");
           EXPECT_EQ(load.Settings.StreetFightsPerDay, 40);
           EXPECT_EQ(load.Settings.DaysUntilDelete, 90);
         }
         EXPECT_EQ(dir.ReadFile("sysop.cfg"), damaged) << "the sysop's file is left as it is";
       }},
      {"MaintenanceDate", "misc.dat", [] { return std::string("2027\r\n12\r\n25\r\n"); },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const MaintenanceDateRead read = ReadMaintenanceDate(dir);
         if (read.Stored) {
           // Only a whole date reads: a number cut short would name an earlier day.
           EXPECT_EQ(*read.Stored, (Date{2027, 12, 25}));
           EXPECT_EQ(ClaimNewDay(dir, kClock.Now()).Message, "");
           return;
         }
         EXPECT_NE(read.Message, "") << "a date that cannot be read is reported";
         const NewDayClaim claim = ClaimNewDay(dir, kClock.Now());
         EXPECT_FALSE(claim.RunMaintenance) << "no maintenance on the word of a damaged date";
         EXPECT_NE(claim.Message.find("kept as it was in misc.dat.damaged-20270302"),
                   std::string::npos)
             << claim.Message;
         EXPECT_EQ(dir.ReadFile("misc.dat.damaged-20270302"), damaged);
       }},
      {"UsersNewCharacter", "users.dat", UsersImage,
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const PlayerRecord added = testing::NumberedPlayer(9);
         const CreationResult made = AppendNewPlayer(dir, added, kClock);
         BytesKept(dir, damaged, made.Message);
         std::vector<PlayerRecord> want = WholeRecordsOf(damaged);
         want.push_back(added);
         EXPECT_EQ(made.RecordNumber, static_cast<int>(want.size()));
         SamePlayers(ScanPlayers(dir), want);
       }},
      {"UsersSaveOfAGoneRecord", "users.dat", UsersImage,
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         // A player whose record went (compacted away by the editor) is appended again.
         const PlayerRecord gone = testing::NumberedPlayer(9);
         const int at = SavePlayer(dir, 1, gone, kClock);
         std::vector<PlayerRecord> want = WholeRecordsOf(damaged);
         want.push_back(gone);
         EXPECT_EQ(at, static_cast<int>(want.size()));
         SamePlayers(ScanPlayers(dir), want);
         if (damaged.size() % sizeof(PlayerRecord) == 0) return;
         bool kept = false;
         for (const auto& name : dir.ListFiles())
           kept = kept || (name.starts_with("users.dat.damaged-") && dir.ReadFile(name) == damaged);
         EXPECT_TRUE(kept) << "the cut-off record is copied aside before it is written over";
       }},
      {"SlotTable", "page.dat",
       [] {
         SlotTable t;
         std::memset(&t, 0, sizeof t);
         t.Slot(1) = 1;
         t.Slot(50) = 1;
         t.Slot(100) = 1;
         return RecordBytes(t);
       },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         const SlotTable t = ReadSlotTable(dir);
         for (int k = 1; k <= PageSlotCount; ++k) {
           const bool stored = static_cast<std::size_t>(k) <= damaged.size() &&
                               damaged[static_cast<std::size_t>(k - 1)] != 0;
           EXPECT_EQ(t.Slot(k) != 0, stored) << "slot " << k;
         }
       }},
      {"PageFile", "!7.pag",
       [] { return std::string("ANN\r\nBOB\r\nHello there\r\nline two\r\nbye\r\n"); },
       [](GameDir& dir, const std::string&, const std::string& whole) {
         const auto page = TakePage(dir, 7);
         ASSERT_TRUE(page.has_value());
         EXPECT_FALSE(dir.Exists("!7.pag"));
         EXPECT_TRUE(IsPrefixOf(page->Kind, "ANN"));
         EXPECT_TRUE(IsPrefixOf(page->From, "BOB"));
         for (const std::string& line : page->Message) {
           EXPECT_NE(whole.find(line), std::string::npos) << "no text but what was written";
         }
       }},
      {"DuelFile", "!7.war", [] { return std::string("HK123\r\n"); },
       [](GameDir& dir, const std::string&, const std::string&) {
         const auto bytes = TakeDuelMessage(dir, 7);
         ASSERT_TRUE(bytes.has_value());
         const auto message = DecodeDuelMessage(*bytes);
         if (!message) return;  // unreadable: the duel ends with error 47
         EXPECT_EQ(message->Kind, 'H');
         EXPECT_EQ(message->Attack, 'K');
         EXPECT_TRUE(IsPrefixOf(std::to_string(message->Amount), "123"));
       }},
      {"MessageIndex", "messages.dat", [] { return std::string("120\r\n7\r\n"); },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         dir.ReplaceFile("118.msg", "118\r\nU\r\n3/2/27\r\nALL\r\nBOB\r\nHi\r\nbody\r\n");
         const auto index = ReadMessageIndex(dir, ListMessageFiles(dir));
         ASSERT_TRUE(index.has_value());
         if (ParseMessageIndex(damaged)) {
           EXPECT_EQ(*index, (MessageIndex{120, 7}));
         } else {
           EXPECT_EQ(*index, (MessageIndex{118, 118})) << "numbers from the messages present";
         }
         EXPECT_EQ(dir.ReadFile("messages.dat"), damaged) << "a reader leaves the index alone";
         Message m;
         m.To = "ALL";
         const auto saved = SaveMessage(dir, m, MessageOrigin::Typed);
         ASSERT_TRUE(saved.has_value());
         EXPECT_GT(saved->Number, 118) << "no message present is written over";
       }},
      {"MessageFile", "5.msg",
       [] {
         return std::string("5\r\nR\r\n3/2/27\r\nANN\r\nBOB\r\nA subject\r\nfirst\r\nsecond\r\n");
       },
       [](GameDir& dir, const std::string&, const std::string& whole) {
         const auto message = ReadMessage(dir, ListMessageFiles(dir), 5);
         if (!message) return;  // skipped as damaged by the reader and the new-mail test
         EXPECT_EQ(message->Number, 5);
         EXPECT_TRUE(IsPrefixOf(message->Subject, "A subject"));
         for (const auto& line : message->Body) {
           const bool shownAsSpaces = line.find_first_not_of(' ') == std::string::npos;
           EXPECT_TRUE(shownAsSpaces || whole.find(line) != std::string::npos) << line;
         }
       }},
      {"NewsLog", "log.dat",
       [] {
         return JoinLines({std::string(NewsHeaderLine), "15 !Ann arrived.", "12 !Bob fell."});
       },
       [](GameDir& dir, const std::string& damaged, const std::string&) {
         AppendNews(dir, "10 !Cid arrived.");
         const auto lines = SplitLines(dir.ReadFile("log.dat").value_or(""));
         ASSERT_FALSE(lines.empty());
         EXPECT_EQ(lines.back(), "10 !Cid arrived.") << "the new line stands on its own";
         const auto before = SplitLines(damaged);
         const bool restarted = before.empty() || (before.size() == 1 && before[0] == NoLogLine);
         if (!restarted) {
           ASSERT_EQ(lines.size(), before.size() + 1);
           // A last line cut after its CR keeps that CR: a stray byte, nothing lost.
           for (std::size_t i = 0; i < before.size(); ++i) {
             std::string_view kept = lines[i];
             if (kept.ends_with('\r') && !before[i].ends_with('\r')) kept.remove_suffix(1);
             EXPECT_EQ(kept, before[i]);
           }
         }
       }},
  };
}

class DamagedFile : public testing::GameDirTest,
                    public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFile, EveryCutAndOneByteMoreIsReadSafely) {
  const DamageCase& c = GetParam();
  const std::string whole = c.Whole();
  std::vector<std::string> damaged;
  for (std::size_t n = 0; n <= whole.size(); ++n) damaged.push_back(Prefix(whole, n));
  damaged.push_back(whole + '\x01');
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(std::string(c.File) + " of " + std::to_string(bytes.size()) + " bytes");
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    WriteDisk(c.File, bytes);
    GameDir dir(root_);
    c.Check(dir, bytes, whole);
    if (HasFatalFailure() || HasNonfatalFailure()) return;  // one length tells; spare the rest
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedFile, ::testing::ValuesIn(Cases()),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace skarn
