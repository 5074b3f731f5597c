// The daily maintenance over a game directory: when it runs, what each step leaves behind, and
// what the first caller of the day sees.
#include "game/session/maintenance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/newslog.h"
#include "common/settings.h"
#include "common/slots.h"
#include "common/sysoplog.h"
#include "common/users.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::GameWorld;

PlayerRecord Other(const std::string& alias, int daysSincePlayed = 0) {
  PlayerRecord p = testing::TestPlayer({.First = "First" + alias, .Last = "Last", .Alias = alias});
  p.DaysSincePlayed = static_cast<std::int16_t>(daysSincePlayed);
  return p;
}

// A world whose caller (Annie) is logged in at record `callerNumber` of `players` and saved
// with 0 days, as start-up leaves it; today is `today`.
void Prepare(GameWorld& w, std::vector<PlayerRecord> players, int callerNumber,
             const DateTime& today) {
  Session& s = w.S();
  s.Settings = DefaultSettings();
  s.Today = today;
  if (callerNumber > 0) {
    w.Player().DaysSincePlayed = 0;
    players.insert(players.begin() + (callerNumber - 1), w.Player());
    s.CurrentRecordNumber = callerNumber;
  }
  testing::StorePlayers(w.Files(), players);
}

std::vector<std::string> Aliases(const GameDir& dir) {
  std::vector<std::string> out;
  for (const PlayerRecord& p : ScanPlayers(dir)) out.push_back(p.Alias.Str());
  return out;
}

std::vector<std::string> Lines(const GameDir& dir, std::string_view name) {
  const auto bytes = dir.ReadFile(name);
  return bytes ? SplitLines(*bytes) : std::vector<std::string>{};
}

TEST(Maintenance, RunsUnlessEveryStoredFieldIsAtLeastToday) {
  struct Case {
    std::optional<Date> Stored;
    Date Today;
    bool Runs;
  };
  const Case cases[] = {
      {Date{2027, 1, 31}, {2027, 2, 1}, true},
      {Date{2027, 2, 1}, {2027, 2, 1}, false},
      {std::nullopt, {2027, 2, 1}, true},
      {Date{2026, 12, 31}, {2027, 1, 15}, true},
      // Each field on its own: a later month with an earlier day is still a new day.
      {Date{2027, 3, 5}, {2027, 2, 10}, true},
      {Date{2028, 3, 10}, {2027, 2, 10}, false},
      {Date{2027, 2, 2}, {2027, 2, 1}, false},
  };
  for (const Case& c : cases) {
    GameWorld w;
    Prepare(w, {Other("Zed", 3)}, 1, MakeDateTime(c.Today.Year, c.Today.Month, c.Today.Day, 10));
    if (c.Stored) WriteMaintenanceDate(w.Files(), *c.Stored);
    w.Files().ReplaceFile("log.dat", JoinLines({"15 !Zed is seen in the Milky Way galaxy."}));
    w.Play("", CheckNewDay);

    const std::string where = c.Stored ? std::to_string(c.Stored->Year) + "/" +
                                             std::to_string(c.Stored->Month) + "/" +
                                             std::to_string(c.Stored->Day)
                                       : "none";
    EXPECT_EQ(w.Text().find("RUNNING MAINTENANCE....") != std::string::npos, c.Runs) << where;
    EXPECT_EQ(ScanPlayers(w.Files())[1].DaysSincePlayed, c.Runs ? 4 : 3) << where;
    EXPECT_EQ(w.Files().Exists("yestlog.dat"), c.Runs) << where;
    const Date stored = ReadMaintenanceDate(w.Files()).Stored.value_or(Date{});
    EXPECT_EQ(stored, c.Runs ? c.Today : c.Stored.value_or(Date{})) << where;
  }
}

TEST(Maintenance, ACallerArrivingWhileAnotherNodeRunsItWaitsAndPlaysOnWithTheReset) {
  GameWorld w;
  Prepare(w, {Other("Zed", 3)}, 1, MakeDateTime(2027, 2, 10, 0));
  w.Player().StreetFightsLeft = 0;  // yesterday's fights, all fought
  testing::StorePlayers(w.Files(), {w.Player(), Other("Zed", 3)});
  // The other node has claimed the day and is in the middle of its maintenance.
  WriteMaintenanceDate(w.Files(), {2027, 2, 10});
  GameDir other(w.Files().Root());
  std::optional<Presence> running = other.ClaimHold("maintenance");
  ASSERT_TRUE(running);
  std::thread maintenance([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(ChangePlayer(other, 1, [](PlayerRecord& p) {
      p.StreetFightsLeft = 15;
      return true;
    }));
    running.reset();
  });
  EXPECT_TRUE(w.PlayStayingOn("", CheckNewDay));  // the wait sees a dropped line at once
  maintenance.join();
  EXPECT_EQ(w.S().CurrentPlayer.StreetFightsLeft, 15) << "the day's reset, not yesterday's count";
  EXPECT_EQ(w.Text().find("RUNNING MAINTENANCE...."), std::string::npos) << "run once, elsewhere";
}

TEST(Maintenance, ADamagedDateFileIsReportedKeptAsideAndRunsNoMaintenance) {
  // Cut inside the day of "2027\r\n2\r\n10\r\n": read as it stands, it would name the 1st.
  for (const char* damaged : {"yesterday\r\n", "2027\r\n2\r\n1"}) {
    SCOPED_TRACE(damaged);
    GameWorld w;
    Prepare(w, {Other("Gone", 59)}, 1, MakeDateTime(2027, 2, 10, 10));
    w.Files().ReplaceFile("misc.dat", damaged);
    w.Files().ReplaceFile("log.dat", JoinLines({"15 !Today's news."}));
    w.Play("", CheckNewDay);
    EXPECT_NE(w.Text().find("misc.dat is damaged (it should hold three whole lines: year, month, "
                            "day): kept as it was in misc.dat.damaged-20270210; today's "
                            "maintenance does not run"),
              std::string::npos)
        << w.Text();
    EXPECT_EQ(w.Text().find("RUNNING MAINTENANCE...."), std::string::npos);
    EXPECT_EQ(w.Files().ReadFile("misc.dat.damaged-20270210"), damaged);
    EXPECT_EQ(ReadMaintenanceDate(w.Files()).Stored, (Date{2027, 2, 10}));
    EXPECT_EQ(w.Files().ReadFile("log.dat"), JoinLines({"15 !Today's news."}))
        << "the logs do not turn";
    EXPECT_EQ(ScanPlayers(w.Files()).size(), 2u) << "nobody is deleted";
  }
}

TEST(Maintenance, TheCallerSeesEveryStepInOrder) {
  struct Case {
    DateTime Today;
    bool WithMessages;
    int GoneDays;  // 59 reaches the default 60 tonight
    const char* Shown;
  };
  const Case cases[] = {
      {MakeDateTime(2027, 2, 10, 10), false, 58,
       "RUNNING MAINTENANCE....\n\nSetting up logs....\nResetting players....\n"
       "Deleting inactive players....\n\n\nAll Done!\n\n"},
      {MakeDateTime(2027, 2, 1, 10), true, 59,
       "RUNNING MAINTENANCE....\n\nSetting up logs....\nTrimming message base....\n"
       "Resetting Net-Wall....\nResetting players....\nDeleting inactive players....\n"
       "    Gone is deleted.\n\n\nAll Done!\n\n"},
  };
  for (const Case& c : cases) {
    GameWorld w;
    Prepare(w, {Other("Gone", c.GoneDays)}, 1, c.Today);
    if (c.WithMessages) w.Files().ReplaceFile("messages.dat", JoinLines({"5", "1"}));
    w.Play("", RunMaintenance);
    EXPECT_EQ(w.Text(), c.Shown);
  }
}

TEST(Maintenance, TheNetWallIsClearedOnTheFirstOfTheMonthOnly) {
  for (int day : {1, 2, 31}) {
    GameWorld w;
    Prepare(w, {}, 1, MakeDateTime(2027, 1, day, 10));
    WriteMaintenanceDate(w.Files(), {2026, 12, 31});
    w.Files().ReplaceFile("bathroom.dat", std::string(256, 'x'));
    w.Play("", CheckNewDay);
    EXPECT_EQ(w.Files().Exists("bathroom.dat"), day != 1) << day;
  }
}

TEST(Maintenance, TodaysLogBecomesYesterdaysAndANewOneStartsWithTheHeader) {
  GameWorld w;
  Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
  w.Files().ReplaceFile("yestlog.dat", JoinLines({"12 !The day before yesterday."}));
  w.Files().ReplaceFile("log.dat", JoinLines({std::string(NewsHeaderLine), "15 !Old news."}));
  w.Play("", RunMaintenance);
  EXPECT_EQ(Lines(w.Files(), "yestlog.dat"),
            (std::vector<std::string>{std::string(NewsHeaderLine), "15 !Old news."}));
  EXPECT_EQ(Lines(w.Files(), "log.dat"),
            (std::vector<std::string>{std::string(NewsHeaderLine), "9 !Maintenance Runs."}));
}

// The sysop's log turns over with the news; the run itself is its new day's first entries.
TEST(Maintenance, TheSysopsLogTurnsOverWithTheNewsAndRecordsTheRun) {
  GameWorld w;
  Prepare(w, {Other("Gone", 60), Other("Stays", 3)}, 1, MakeDateTime(2027, 2, 10, 10));
  w.Files().ReplaceFile("skarnoth.log", "2027-02-09 23:59:00 node 2: run-time error: x\r\n");
  w.Files().ReplaceFile("skarnoth.log.1", "2027-02-08 12:00:00 node 1: older\r\n");
  std::vector<std::string> logged;
  w.S().LogForSysop = [&](const std::string& line) {
    logged.push_back(line);
    // As the program does: the line goes to today's log.
    ASSERT_TRUE(AppendSysopLog(w.Files(), w.S().Today, 1, line));
  };
  w.Play("", RunMaintenance);
  EXPECT_EQ(Lines(w.Files(), "skarnoth.log.1"),
            (std::vector<std::string>{"2027-02-09 23:59:00 node 2: run-time error: x"}));
  EXPECT_EQ(Lines(w.Files(), "skarnoth.log.2"),
            (std::vector<std::string>{"2027-02-08 12:00:00 node 1: older"}));
  EXPECT_EQ(logged, (std::vector<std::string>{"maintenance run: a new day's logs begin",
                                              "maintenance done: 1 inactive character deleted"}));
  EXPECT_EQ(Lines(w.Files(), "skarnoth.log").size(), 2u);
}

TEST(Maintenance, WithoutAnyLogTheNewOneStillStartsWithTheHeader) {
  GameWorld w;
  Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
  w.Play("", RunMaintenance);
  EXPECT_FALSE(w.Files().Exists("yestlog.dat"));
  EXPECT_EQ(Lines(w.Files(), "log.dat"),
            (std::vector<std::string>{std::string(NewsHeaderLine), "9 !Maintenance Runs."}));
}

TEST(Maintenance, TheMessageBaseKeepsTheNewestHundredAndOne) {
  struct Case {
    int Highest, Lowest;
    int FirstKept;  // the new lowest number
  };
  const Case cases[] = {{250, 100, 150}, {200, 100, 100}, {201, 100, 101}, {150, 100, 100}};
  // Spelled as the writers of the base spell them; matched without regard to case.
  const char* const extensions[] = {".Msg", ".msg", ".MSG", ".mSg"};
  for (const Case& c : cases) {
    GameWorld w;
    Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
    w.Files().ReplaceFile("messages.dat",
                          JoinLines({std::to_string(c.Highest), std::to_string(c.Lowest)}));
    for (int n = c.Lowest - 1; n <= c.Highest; ++n) {
      if (n % 7 == 3) continue;  // a few numbers whose file is gone already
      w.Files().ReplaceFile(std::to_string(n) + extensions[n % 4], "x");
    }
    w.Play("", RunMaintenance);
    const std::string what = std::to_string(c.Highest) + "/" + std::to_string(c.Lowest);
    EXPECT_EQ(Lines(w.Files(), "messages.dat"),
              (std::vector<std::string>{std::to_string(c.Highest), std::to_string(c.FirstKept)}))
        << what;
    for (int n = c.Lowest - 1; n <= c.Highest; ++n) {
      if (n % 7 == 3) continue;
      const bool kept = n < c.Lowest || n >= c.FirstKept;
      EXPECT_EQ(w.Files().Exists(std::to_string(n) + extensions[n % 4]), kept) << what << " " << n;
    }
  }
}

TEST(Maintenance, ADamagedMessageIndexIsLeftAsItIs) {
  const char* const damaged[] = {
      "250\r\nlots\r\n",
      // Numbers no index holds, whose difference is beyond 32 bits.
      "2147483647\r\n-100\r\n",
      "2147483647\r\n-200\r\n",
      "-2147483648\r\n2147483647\r\n",
      "-5\r\n-300\r\n",
  };
  const char* const messages[] = {"100.Msg", "-150.msg", "-101.msg", "0.msg", "5.MSG"};
  for (const char* index : damaged) {
    GameWorld w;
    Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
    w.Files().ReplaceFile("messages.dat", index);
    for (const char* name : messages) w.Files().ReplaceFile(name, "x");
    w.Play("", RunMaintenance);
    EXPECT_EQ(*w.Files().ReadFile("messages.dat"), index);
    for (const char* name : messages) EXPECT_TRUE(w.Files().Exists(name)) << index << name;
    EXPECT_NE(w.Text().find("All Done!"), std::string::npos) << index;
  }
}

TEST(Maintenance, AWideMessageIndexTrimsTheFilesThereAre) {
  GameWorld w;
  Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
  w.Files().ReplaceFile("messages.dat", JoinLines({"2147483647", "0"}));
  for (const char* name : {"0.msg", "7.msg", "2147483546.msg", "2147483547.msg", "x.msg"})
    w.Files().ReplaceFile(name, "x");
  w.Play("", RunMaintenance);
  EXPECT_EQ(Lines(w.Files(), "messages.dat"),
            (std::vector<std::string>{"2147483647", "2147483547"}));
  EXPECT_FALSE(w.Files().Exists("0.msg"));
  EXPECT_FALSE(w.Files().Exists("7.msg"));
  EXPECT_FALSE(w.Files().Exists("2147483546.msg"));
  EXPECT_TRUE(w.Files().Exists("2147483547.msg"));
  EXPECT_TRUE(w.Files().Exists("x.msg"));
}

TEST(Maintenance, PlayersLeftOnlineByGamesThatAreGoneGoOffline) {
  GameWorld w;
  PlayerRecord gone = Other("Gone");
  gone.Online = 1;
  gone.PageCode = 7;
  gone.Busy = 1;
  PlayerRecord playing = Other("Playing");
  playing.Online = 1;
  playing.PageCode = 8;
  Prepare(w, {gone, playing}, 0, MakeDateTime(2027, 2, 10, 10));
  std::optional<Presence> running = w.Files().ClaimPresence(8, 2);
  w.Play("", RunMaintenance);
  const auto players = ScanPlayers(w.Files());
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].Online, 0);
  EXPECT_EQ(players[0].PageCode, 0);
  EXPECT_EQ(players[0].Busy, 0);
  EXPECT_EQ(players[1].Online, 1);
  EXPECT_EQ(players[1].PageCode, 8);
}

TEST(Maintenance, EveryCharacterGetsTheDaysAllowancesBackAndADayOlder) {
  GameWorld w;
  PlayerRecord spent = Other("Spent", 2);
  spent.StreetFightsLeft = 0;
  spent.PlayerFightsLeft = 0;
  spent.JumpsLeft = 0;
  spent.KnockedOut = 1;
  spent.ScammedToday = 1;
  Prepare(w, {spent}, 1, MakeDateTime(2027, 2, 10, 10));
  w.S().Settings.StreetFightsPerDay = 7;
  w.S().Settings.PlayerFightsPerDay = 2;
  w.S().Settings.JumpsPerDay = 4;
  w.Player().StreetFightsLeft = 1;
  w.Player().PlayerFightsLeft = 0;
  w.Player().JumpsLeft = 0;
  w.Player().ScammedToday = 1;
  w.Player().DaysSincePlayed = 5;
  w.Play("", RunMaintenance);

  const auto players = ScanPlayers(w.Files());
  ASSERT_EQ(players.size(), 2u);
  for (const PlayerRecord& p : players) {
    EXPECT_EQ(p.StreetFightsLeft, 7) << p.Alias.Str();
    EXPECT_EQ(p.PlayerFightsLeft, 2) << p.Alias.Str();
    EXPECT_EQ(p.JumpsLeft, 4) << p.Alias.Str();
    EXPECT_EQ(p.KnockedOut, 0) << p.Alias.Str();
    EXPECT_EQ(p.ScammedToday, 0) << p.Alias.Str();
  }
  EXPECT_EQ(players[0].DaysSincePlayed, 1);  // the caller, saved with 0 at login
  EXPECT_EQ(players[1].DaysSincePlayed, 3);
  const PlayerRecord& me = w.Player();
  EXPECT_EQ(me.DaysSincePlayed, 0);
  EXPECT_EQ(me.StreetFightsLeft, 7);
  EXPECT_EQ(me.PlayerFightsLeft, 2);
  EXPECT_EQ(me.JumpsLeft, 4);
  EXPECT_EQ(me.ScammedToday, 0);
}

TEST(Maintenance, AnEngagedCloakFailsOnATwoOfFiveAndTheNewsSaysSo) {
  GameWorld w;
  auto cloaked = [](const std::string& alias, bool hasShip) {
    PlayerRecord p = Other(alias);
    p.HasShip = hasShip ? 1 : 0;
    p.Ship.Cloaked = 1;
    return p;
  };
  w.Player().HasShip = 1;
  w.Player().Ship.Cloaked = 1;
  // Records: Annie (caller), Kira, Odo, Quark (cloak flag but no ship: no roll).
  Prepare(w, {cloaked("Kira", true), cloaked("Odo", true), cloaked("Quark", false)}, 1,
          MakeDateTime(2027, 2, 10, 10));
  w.Rolls({1, 0, 1});  // Annie fails, Kira holds, Odo fails
  w.Play("", RunMaintenance);
  EXPECT_TRUE(w.RolledAll());

  const auto players = ScanPlayers(w.Files());
  ASSERT_EQ(players.size(), 4u);
  EXPECT_EQ(players[0].Ship.Cloaked, 0);
  EXPECT_EQ(players[1].Ship.Cloaked, 1);
  EXPECT_EQ(players[2].Ship.Cloaked, 0);
  EXPECT_EQ(players[3].Ship.Cloaked, 1);
  // The caller's next save must not bring the failed cloak back.
  EXPECT_EQ(w.Player().Ship.Cloaked, 0);
  EXPECT_EQ(Lines(w.Files(), "log.dat"),
            (std::vector<std::string>{std::string(NewsHeaderLine), "9 !Maintenance Runs.",
                                      "13 !Annie's cloak fails.", "13 !Odo's cloak fails."}));
}

TEST(Maintenance, CharactersAwayTooLongAreDeletedAfterTheirDayIsAdded) {
  GameWorld w;
  // With 10 days allowed: 8 becomes 9 and stays, 9 becomes 10 and goes the same night.
  Prepare(w,
          {Other("Eight", 8), Other("Nine", 9), Other("Forty", 40), Other("Minus", -5),
           Other("Zero", 0)},
          6, MakeDateTime(2027, 2, 10, 10));
  w.S().Settings.DaysUntilDelete = 10;
  w.Play("", RunMaintenance);
  EXPECT_EQ(Aliases(w.Files()), (std::vector<std::string>{"Eight", "Minus", "Zero", "Annie"}));
  EXPECT_NE(w.Text().find("Deleting inactive players....\n    Nine is deleted.\n"
                          "    Forty is deleted.\n\n\nAll Done!"),
            std::string::npos)
      << w.Text();
  // Two records before the caller's went: it is record 4 now, and a save lands there.
  EXPECT_EQ(w.S().CurrentRecordNumber, 4);
  EXPECT_EQ(SavePlayer(w.Files(), w.S().CurrentRecordNumber, w.Player()), 4);
}

// users.dat ends in a cut-off record: before the first whole-file pass the file is copied
// aside as it was, the caller sees why and the sysop's log gets it, and maintenance goes on.
TEST(Maintenance, ACutOffUsersFileIsKeptAsideAndSaidSoOnScreenAndInTheLog) {
  GameWorld w;
  Prepare(w, {Other("Zed", 3)}, 1, MakeDateTime(2027, 2, 10, 10));
  const std::string whole = *w.Files().ReadFile("users.dat");
  const std::string damaged = whole + std::string(123, '\x41');
  w.Files().ReplaceFile("users.dat", damaged);
  std::vector<std::string> logged;
  w.S().LogForSysop = [&](const std::string& line) {
    if (!line.starts_with("maintenance ")) logged.push_back(line);  // the run's own two lines
  };
  w.Play("", RunMaintenance);

  // The session's clock says 2026-12-22.
  EXPECT_EQ(w.Files().ReadFile("users.dat.damaged-20261222"), damaged);
  ASSERT_EQ(logged.size(), 1u) << "once: the later passes meet a whole file";
  EXPECT_NE(logged[0].find("users.dat is damaged"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("users.dat.damaged-20261222"), std::string::npos) << logged[0];
  EXPECT_NE(w.Text().find(logged[0].substr(0, 40)), std::string::npos) << w.Text();
  EXPECT_NE(w.Text().find("All Done!"), std::string::npos);
  EXPECT_EQ(Aliases(w.Files()), (std::vector<std::string>{"Annie", "Zed"}));
  EXPECT_EQ(*w.Files().FileSize("users.dat"), whole.size());
}

TEST(Maintenance, TheOldestPossibleAgeStillExpiresInsteadOfWrappingToYoung) {
  GameWorld w;
  Prepare(w, {Other("Ancient", 32767), Other("Elder", 32765)}, 1, MakeDateTime(2027, 2, 10, 10));
  w.S().Settings.DaysUntilDelete = 32767;
  w.Play("", RunMaintenance);
  EXPECT_EQ(Aliases(w.Files()), (std::vector<std::string>{"Annie", "Elder"}));
}

TEST(Maintenance, TheCallersOwnRecordIsKeptAndALimitBelowOneDayDeletesNobody) {
  struct Case {
    int Limit;
    std::vector<std::string> Kept;
  };
  const Case cases[] = {
      {1, {"Annie"}},
      {0, {"Before", "Annie", "After"}},
      {-1, {"Before", "Annie", "After"}},
      {-32768, {"Before", "Annie", "After"}},
  };
  for (const Case& c : cases) {
    GameWorld w;
    Prepare(w, {Other("Before", 0), Other("After", 0)}, 2, MakeDateTime(2027, 2, 10, 10));
    w.S().Settings.DaysUntilDelete = static_cast<std::int16_t>(c.Limit);
    w.Play("", RunMaintenance);
    EXPECT_EQ(Aliases(w.Files()), c.Kept) << c.Limit;
    EXPECT_EQ(w.S().CurrentRecordNumber, c.Limit >= 1 ? 1 : 2) << c.Limit;
    if (c.Limit >= 1) {
      EXPECT_NE(w.Text().find("Before is deleted."), std::string::npos) << c.Limit;
    } else {
      EXPECT_EQ(w.Text().find("is deleted."), std::string::npos) << c.Limit;
    }
    EXPECT_EQ(w.Text().find("Annie is deleted."), std::string::npos) << c.Limit;
  }
}

TEST(Maintenance, ACrowdedSlotTableIsEmptied) {
  struct Case {
    int Taken;
    int TakenAfter;
  };
  for (const Case c : {Case{81, 0}, Case{80, 80}, Case{100, 0}, Case{0, 0}}) {
    GameWorld w;
    Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
    SlotTable table{};
    for (int k = 0; k < c.Taken; ++k) table.Slot(k * 97 % 100 + 1) = 1;
    w.Files().ReplaceFile("page.dat", testing::RecordBytes(table));
    w.Play("", RunMaintenance);
    EXPECT_EQ(CountTakenSlots(ReadSlotTable(w.Files())), c.TakenAfter) << c.Taken;
    EXPECT_EQ(*w.Files().FileSize("page.dat"), 100u) << c.Taken;
  }
}

TEST(Maintenance, NoSlotTableIsMadeWhereThereWasNone) {
  GameWorld w;
  Prepare(w, {}, 1, MakeDateTime(2027, 2, 10, 10));
  w.Play("", RunMaintenance);
  EXPECT_FALSE(w.Files().Exists("page.dat"));
}

}  // namespace
}  // namespace skarn
