// Bellox's Bar: the bartender's coordinates, the Dabo tables, the trivia machine, the number
// guess and the restroom with its Net-Wall.
#include "game/city/bar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/newslog.h"
#include "common/records.h"
#include "game/core/testing/world.h"

namespace skarn {
namespace {

using testing::Count;
using testing::GameWorld;

bool Shows(GameWorld& w, std::string_view text) { return w.Text().find(text) != std::string::npos; }

// planets.dat of 21 planets named "World 1" .. "World 21".
void WritePlanets(GameWorld& w) {
  w.Files().ReplaceFile(PlanetsFileName, testing::RecordBytes(testing::TestPlanets()));
}

void Shipowner(GameWorld& w, int planet, int level, int credits) {
  PlayerRecord& p = w.Player();
  p.HasShip = 1;
  p.Planet = static_cast<std::uint8_t>(planet);
  p.Level = static_cast<std::uint8_t>(level);
  p.Credits = credits;
  p.KnownPlanet(1) = 1;
}

TEST(Bartender, SellsTheNextPlanetForAHundredCreditsALevelOnce) {
  GameWorld w;
  WritePlanets(w);
  Shipowner(w, 3, 4, 400);
  EXPECT_TRUE(w.Play("Y  ", [](Session& s) {
    AskBartender(s);
    AskBartender(s);
  }));
  EXPECT_TRUE(w.Player().KnownPlanet(4));
  EXPECT_FALSE(w.Player().KnownPlanet(5));
  EXPECT_EQ(w.Player().Credits, 0);
  const std::string text = w.Text();
  EXPECT_NE(text.find("my records and it appears I have the coordinates to the planet World 4.\n"
                      "The cost is a measly 400 credits.  You interested?\"\n\n"
                      "Purchase coordinates? [Y/N] : Y\n\n"
                      "  \"Excellent, you made the right choice."),
            std::string::npos);
  EXPECT_NE(text.find("You already have the coordinates to the next planet from here.\n\n[PAUSE]"),
            std::string::npos);
}

TEST(Bartender, RefusalsLeaveCreditsAndCoordinatesAlone) {
  struct Case {
    const char* Name;
    bool Ship;
    int Planet, Level, Credits;
    const char* Keys;
    const char* Shown;
  } cases[] = {
      {"no ship, rich", false, 1, 5, 100000, " ", "you do not even have a starship."},
      {"level equals planet", true, 3, 3, 100000, " ",
       "to a nobody like you they would probably vaporize me.  Forget it.\"\n"},
      {"level below planet", true, 5, 2, 100000, " ",
       "better advance a little further before you try to get planet coordinates."},
      {"last planet", true, 21, 21, 100000, " ", "vaporize me.  Forget it."},
      {"a credit short", true, 2, 4, 399, "Y ",
       "  \"Well, it looks like you are a little short on the subject of\n"},
      {"declined", true, 2, 4, 100000, "N ",
       "the credits, you know where to find me.\"\n\n[PAUSE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    WritePlanets(w);
    Shipowner(w, c.Planet, c.Level, c.Credits);
    w.Player().HasShip = c.Ship ? 1 : 0;
    const PlayerRecord before = w.Player();
    EXPECT_TRUE(w.Play(c.Keys, AskBartender));
    EXPECT_TRUE(Shows(w, c.Shown));
    EXPECT_EQ(std::memcmp(&before, &w.Player(), sizeof before), 0);
  }
}

TEST(Bartender, WithoutAShipTheOfferIsNeverMade) {
  GameWorld w;
  WritePlanets(w);
  Shipowner(w, 1, 10, 5000);
  w.Player().HasShip = 0;
  EXPECT_TRUE(w.Play(" ", AskBartender));
  EXPECT_FALSE(Shows(w, "Purchase coordinates?"));
  EXPECT_TRUE(Shows(w, "  \"Look pal, I really do not have time to talk to you."));
}

TEST(Dabo, AWinningLineGivesExperienceAndTheNews) {
  struct Case {
    char Sex;
    const char* Meeting;
    const char* Line;
    const char* NewsLine;
  } cases[] = {
      {'M', "  A very sexy Bajoran Dabo Girl walks up to you.\nWhat do you want to say to her?",
       "  The young Dabo Girl smiles sweetly at your pick-up line.  Taking you",
       "15 !Annie makes it with a Dabo Girl."},
      {'F', "  A very sexy Bajoran Dabo Guy walks up to you.\nWhat do you want to say to him?",
       "  The young Dabo Guy winks seductively at you.  Reaching over he takes you",
       "15 !Annie makes it with a Dabo Guy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sex);
    GameWorld w;
    w.Player().Sex = c.Sex;
    w.Player().Charisma = 15;
    w.Player().Experience = 1234;
    w.Rolls({14, 1, 1});  // passes with 15 of 19, a Bajoran, the second line works
    EXPECT_TRUE(w.Play("2 ", VisitDabo));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_TRUE(Shows(w, c.Meeting));
    EXPECT_TRUE(Shows(w, c.Line));
    EXPECT_TRUE(Shows(w, "has truned out to be a good night!\n\nYOU GAIN 100 EXPERIENCE POINTS."));
    EXPECT_EQ(w.Player().Experience, 1334);
    EXPECT_TRUE(w.Player().ScammedToday);
    EXPECT_NE(News(w).find(std::string(c.NewsLine) + "\r\n"), std::string::npos);
  }
}

TEST(Dabo, EveryTryUsesTheDayWhateverItsOutcome) {
  struct Case {
    const char* Name;
    char Race, Sex;
    int Charisma;
    std::vector<int> Rolls;
    const char* Keys;
    const char* Shown;
  } cases[] = {
      {"wrong line",
       'H',
       'M',
       15,
       {0, 4, 2},
       "1 ",
       "  \"Can't you come up with a better line than that?  You make me sick.\n"},
      {"charisma too low",
       'H',
       'F',
       10,
       {10},
       " ",
       "  The Dabo Guys are not interested in you today.  You wish your charisma\n"},
      {"charisma 18 fails on a 19", 'K', 'M', 18, {18}, " ", "  \"Sorry, not today."},
      {"male Vulcan",
       'V',
       'M',
       18,
       {},
       " ",
       "every seven years.  You are not at all interested in a Dabo girl.\n\n[PAUSE]"},
      {"female Vulcan", 'V', 'F', 18, {0, 4, 0}, "1 ", "A very sexy Cardassian Dabo Guy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    w.Player().Race = c.Race;
    w.Player().Sex = c.Sex;
    w.Player().Charisma = static_cast<std::uint8_t>(c.Charisma);
    w.Rolls(c.Rolls);
    const std::int32_t experience = w.Player().Experience;
    EXPECT_TRUE(w.Play(c.Keys, VisitDabo));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_TRUE(Shows(w, c.Shown));
    EXPECT_TRUE(w.Player().ScammedToday);
    EXPECT_EQ(w.Player().Experience, c.Race == 'V' && c.Sex == 'F' ? experience + 100 : experience);
  }
}

TEST(Dabo, OnceADay) {
  GameWorld w;
  w.Player().ScammedToday = 1;
  w.Player().Sex = 'M';
  EXPECT_TRUE(w.Play(" ", VisitDabo));  // no roll is scripted: none may be drawn
  EXPECT_TRUE(Shows(w,
                    "  You try to get the attention of a Dabo Girl but they all seem\n"
                    "to be occupied at the moment.  Maybe tomorrow.\n"));
  EXPECT_FALSE(w.Files().Exists(NewsLogFileName));
}

TriviaRecord Question(std::string_view text, char correct) {
  TriviaRecord q;
  std::memset(&q, 0, sizeof q);
  q.Question.Set(text);
  q.ChoiceOne.Set("Risa");
  q.ChoiceTwo.Set("Vulcan");
  q.ChoiceThree.Set("Qo'noS");
  q.CorrectChoice = correct;
  return q;
}

void WriteTrivia(GameWorld& w, std::vector<char> image) {
  w.Files().ReplaceFile(TriviaFileName, std::string(image.begin(), image.end()));
  w.S().TriviaCount = static_cast<int>(image.size() / sizeof(TriviaRecord));
}

std::vector<char> TwoQuestions() {
  std::vector<char> image;
  AppendBytes(image, Question("Where do Klingons come from?", '3'));
  AppendBytes(image, Question("Whose ears are pointed?", '2'));
  return image;
}

TEST(Trivia, EachAnswerCostsTwoAndARightOnePaysFive) {
  struct Case {
    const char* Keys;
    int CreditsAfter;
    const char* Verdict;
  } cases[] = {
      {"Y2 N", 13, "Correct!  The machine transfers five credits to you.\n\n[PAUSE]\n\n"},
      {"Y1 N", 8, "Wrong.  You lose buddy.\n\n[PAUSE]\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    GameWorld w;
    WriteTrivia(w, TwoQuestions());
    w.Player().Credits = 10;
    w.Player().TriviaNumber = 7;
    w.Rolls({1});
    EXPECT_TRUE(w.Play(c.Keys, PlayTrivia));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_EQ(w.Player().Credits, c.CreditsAfter);
    EXPECT_EQ(w.Player().TriviaNumber, 8);
    EXPECT_TRUE(Shows(w,
                      "Whose ears are pointed?\n\n1. Risa\n2. Vulcan\n3. Qo'noS\n\n"
                      "Your Choice : "));
    EXPECT_TRUE(Shows(w, c.Verdict));
  }
}

TEST(Trivia, PlaysOnUntilTheCreditsRunOut) {
  GameWorld w;
  WriteTrivia(w, TwoQuestions());
  w.Player().Credits = 4;
  w.Player().TriviaNumber = 0;
  w.Rolls({0, 1});
  EXPECT_TRUE(w.Play("Y1 Y1 Y ", PlayTrivia));
  EXPECT_EQ(w.Player().Credits, 0);
  EXPECT_EQ(w.Player().TriviaNumber, 2);
  EXPECT_EQ(Count(w.Text(), "Wrong.  You lose buddy."), 2);
  EXPECT_TRUE(Shows(w,
                    "Do you want to play? [Y/N] : Y\n\n"
                    "You are short on credits.  Come back later.\n\n[PAUSE]"));
}

TEST(Trivia, AMissingOrDamagedMachineTakesNoCredits) {
  std::vector<char> cut = TwoQuestions();
  cut.resize(sizeof(TriviaRecord) + 100);
  std::vector<char> badAnswer;
  AppendBytes(badAnswer, Question("Which?", '4'));
  struct Case {
    const char* Name;
    std::optional<std::vector<char>> File;
    int Count;
    std::vector<int> Rolls;
  } cases[] = {
      {"missing", std::nullopt, 0, {}},
      {"empty", std::vector<char>{}, 0, {}},
      {"cut short", cut, 2, {1}},
      {"no right answer", badAnswer, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    if (c.File) WriteTrivia(w, *c.File);
    w.S().TriviaCount = c.Count;  // as counted at start-up
    w.Player().Credits = 10;
    w.Player().TriviaNumber = 0;
    w.Rolls(c.Rolls);
    EXPECT_TRUE(w.Play("Y ", PlayTrivia));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_TRUE(Shows(w, "The trivia machine is out of order.  Come back later.\n\n[PAUSE]"));
    EXPECT_EQ(w.Player().Credits, 10);
    EXPECT_EQ(w.Player().TriviaNumber, 0);
  }
}

TEST(NumberGuess, TenCreditsARoundAndAHundredForTheDigit) {
  struct Case {
    int Credits;
    std::vector<int> Rolls;
    int CreditsAfter;
    const char* Shown;
  } cases[] = {
      {10, {7}, 100, "Your Guess : 7\n\nYou got it!  You earn 100 credits.\n\n\n[PAUSE]"},
      {10, {3}, 0, "Your Guess : 7\n\nThat is not correct.  Please try again.\n\n\n[PAUSE]"},
      {9, {}, 9, "You do not have enough credits to play.  Try back later.\n\n[PAUSE]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CreditsAfter);
    GameWorld w;
    w.Player().Credits = c.Credits;
    w.Rolls(c.Rolls);
    EXPECT_TRUE(w.Play(c.Credits >= 10 ? "Y7 N" : "Y N", PlayNumberGuess));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_EQ(w.Player().Credits, c.CreditsAfter);
    EXPECT_TRUE(Shows(w, c.Shown));
    EXPECT_TRUE(Shows(w, "Play a round? [Y/N] : N\n"));
  }
}

std::string WallFile(GameWorld& w) { return w.Files().ReadFile(NetWallFileName).value_or(""); }

std::string WallRecord(std::string_view text) {
  NetWallRecord r;
  std::memset(&r, 0, sizeof r);
  r.Text.Set(text);
  const auto bytes = ToBytes(r);
  return std::string(bytes.begin(), bytes.end());
}

TEST(NetWall, AWrittenLineIsAppendedAsOneRecord) {
  const std::string longest(78, 'x');
  struct Case {
    const char* Name;
    std::string Before, Typed, After;
  } cases[] = {
      {"first line creates the wall", "", "Kilroy was here   \r", WallRecord("Kilroy was here")},
      {"appended at the end", WallRecord("one"), "two\r", WallRecord("one") + WallRecord("two")},
      {"78 characters whole", "", longest + "yz\r", WallRecord(longest)},
      {"a cut-off record is written over", WallRecord("one") + "garbage", "two\r",
       WallRecord("one") + WallRecord("two")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameWorld w;
    if (!c.Before.empty()) w.Files().ReplaceFile(NetWallFileName, c.Before);
    EXPECT_TRUE(w.Play(c.Typed, WriteNetWall));
    EXPECT_EQ(WallFile(w), c.After);
    EXPECT_TRUE(Shows(w, "What do you want to write on the Net-Wall?\n"));
    EXPECT_FALSE(Shows(w, "[PAUSE]"));
  }
}

TEST(NetWall, ACutOffLineIsKeptAsideBeforeItIsWrittenOver) {
  GameWorld w;
  const std::string before = WallRecord("one") + "garb";
  w.Files().ReplaceFile(NetWallFileName, before);
  EXPECT_TRUE(w.Play("two\r", WriteNetWall));
  EXPECT_EQ(WallFile(w), WallRecord("one") + WallRecord("two"));
  std::vector<std::string> copies;
  for (const std::string& name : w.Files().ListFiles())
    if (name.starts_with("bathroom.dat.damaged-")) copies.push_back(name);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(w.Files().ReadFile(copies[0]), before);
  EXPECT_TRUE(Shows(w,
                    "bathroom.dat is damaged (4 bytes of a cut-off line at its end): kept as "
                    "it was in " +
                        copies[0]));
}

TEST(NetWall, BlankLinesWriteNothing) {
  for (const char* typed : {"\r", "      \r"}) {
    GameWorld w;
    EXPECT_TRUE(w.Play(typed, WriteNetWall));
    EXPECT_FALSE(w.Files().Exists(NetWallFileName));
  }
}

TEST(NetWall, AnEmptyOrMissingWallSaysSo) {
  for (const char* file : {"", "none", "short"}) {
    SCOPED_TRACE(file);
    GameWorld w;
    if (std::string_view(file) == "short") w.Files().ReplaceFile(NetWallFileName, "abc");
    if (std::string_view(file).empty()) w.Files().ReplaceFile(NetWallFileName, "");
    EXPECT_TRUE(w.Play(" ", ReadNetWall));
    EXPECT_TRUE(Shows(w, "The Net-Wall is currently empty.\n\n[PAUSE]"));
  }
}

TEST(NetWall, FortyFiveLinesShowAsTwentyTwentyAndFive) {
  GameWorld w;
  std::string wall;
  for (int i = 1; i <= 45; ++i) wall += WallRecord("line " + std::to_string(i));
  w.Files().ReplaceFile(NetWallFileName, wall);
  w.Rolls(std::vector<int>(45, 6));
  EXPECT_TRUE(w.Play("   ", ReadNetWall));
  EXPECT_TRUE(w.RolledAll());
  std::string expected;
  for (int i = 1; i <= 45; ++i) {
    expected += "line " + std::to_string(i) + "\n";
    if (i % 20 == 0) expected += "\n[PAUSE]\n";
  }
  expected += "\n[PAUSE]";
  EXPECT_TRUE(Shows(w, expected)) << w.Text();
  EXPECT_EQ(Count(w.Text(), "[PAUSE]"), 3);
}

// The colour sequence in force where `text` is first written.
std::string ColourBefore(const std::string& raw, std::string_view text) {
  const auto at = raw.find(text);
  if (at == std::string::npos) return "not shown";
  const auto sgr = raw.rfind("\x1b[", at);
  return sgr == std::string::npos ? "none" : raw.substr(sgr, raw.find('m', sgr) + 1 - sgr);
}

TEST(NetWall, EachLineTakesItsOwnColour) {
  GameWorld w;
  w.Files().ReplaceFile(NetWallFileName, WallRecord("low") + WallRecord("high"));
  w.Rolls({0, 6});
  EXPECT_TRUE(w.Play(" ", ReadNetWall));
  EXPECT_EQ(ColourBefore(w.Raw(), "low"), "\x1b[0;1;34;40m");   // 9, bright blue
  EXPECT_EQ(ColourBefore(w.Raw(), "high"), "\x1b[0;1;37;40m");  // 15, bright white
}

TEST(NetWall, ADamagedLineCannotSendEscapes) {
  GameWorld w;
  w.Files().ReplaceFile(NetWallFileName, WallRecord("\x1b[2Jhi\x07there"));
  w.Rolls({0});
  EXPECT_TRUE(w.Play(" ", ReadNetWall));
  EXPECT_TRUE(Shows(w, " [2Jhi there\n"));
  EXPECT_EQ(w.Raw().find("\x1b[2Jhi"), std::string::npos);
}

TEST(Restroom, TheHiddenLettersGiveTwoLoknarsEachTime) {
  struct Case {
    const char* Keys;
    int Before, After;
  } cases[] = {
      {"FLSHQ", 0, 2},    {"flshFLSHQ", 0, 4}, {"FL?SHQ", 0, 2},  {"FLFSHQ", 0, 0},
      {"FLSFLSHQ", 0, 0}, {"HSLFQ", 0, 0},     {"FLSHQ", 98, 99}, {"FLSHHQ", 5, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    GameWorld w;
    w.Player().Loknars = static_cast<std::uint8_t>(c.Before);
    EXPECT_TRUE(w.Play(c.Keys, RestroomMenu));
    EXPECT_EQ(w.Player().Loknars, c.After);
    // Hidden letters are no commands: only ? and Q are echoed.
    const std::string text = w.Text();
    EXPECT_NE(text.find("Your Command : Q\n\n"), std::string::npos);
    EXPECT_EQ(text.find("Your Command : F"), std::string::npos);
  }
}

TEST(Restroom, LeadsToTheWallAndTheUrinal) {
  GameWorld w;
  w.Rolls({2});
  EXPECT_TRUE(w.Play("Whello\rR U Q", RestroomMenu));
  EXPECT_TRUE(w.RolledAll());
  EXPECT_EQ(WallFile(w), WallRecord("hello"));
  EXPECT_TRUE(Shows(w, "hello\n\n[PAUSE]"));
  EXPECT_TRUE(Shows(w, "Your Command : U\n\nAAAAaaaaaaaahhhhhhhhhh!!!!!!!\n\n[PAUSE]"));
}

TEST(Bar, NamesGirlsOrGuysAndLeadsToItsRooms) {
  for (const char sex : {'M', 'F'}) {
    GameWorld w;
    w.Player().Sex = sex;
    w.Player().Race = 'V';
    w.Rolls(sex == 'F' ? std::vector<int>{18} : std::vector<int>{});
    w.Player().Charisma = 3;
    EXPECT_TRUE(w.Play("xS UQQ", BarMenu));
    EXPECT_TRUE(w.RolledAll());
    EXPECT_TRUE(w.Player().ScammedToday);
    EXPECT_EQ(w.Screen().At(22, 16, 5), sex == 'M' ? "Girls" : "Guys ");
    EXPECT_EQ(w.Screen().At(1, 20, 16), "Your Command : Q");
    EXPECT_TRUE(Shows(w, "Your Command : S\n\n"));
    EXPECT_TRUE(Shows(w, "Your Command : U\n\n"));
    EXPECT_EQ(Count(w.Text(), "Your Command : "), 4);
  }
}

}  // namespace
}  // namespace skarn
