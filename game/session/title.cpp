#include "game/session/title.h"

#include <algorithm>
#include <string>

#include "common/console.h"
#include "common/messages.h"
#include "common/pagers.h"
#include "game/core/menu.h"
#include "game/multinode/mail.h"
#include "game/session/league_screens.h"

namespace skarn {
namespace {

constexpr const char* kVersion = "2.50B";

void ShowLogThenPause(Session& s, std::string_view name) {
  ShowColourFile(s.Line, s.Files, name);
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void TodaysNews(Session& s) { ShowLogThenPause(s, "log.dat"); }
void YesterdaysNews(Session& s) { ShowLogThenPause(s, "yestlog.dat"); }
constexpr MenuCommand kNewsCommands[] = {
    {'?'}, {'Q', Leave}, {'T', TodaysNews}, {'Y', YesterdaysNews}};
// A board in a league has one key more, under the picture.
constexpr MenuCommand kLeagueNewsCommands[] = {
    {'?'}, {'L', LeagueStandingsScreen}, {'Q', Leave}, {'T', TodaysNews}, {'Y', YesterdaysNews}};

void LeagueKeyLine(Session& s) {
  WriteAlternating(s.Line, 14, 15, {"(", "L", ")eague standings and heroes"});
  s.Line.WriteLine();
  BlankLines(s.Line, 1);
}

void DrawTitleMenu(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  ShowScreen(line, s.Files, 'r');
  SetColor(line, 5);
  line.MoveCursor(40, 5);
  line.Write(kVersion);
  const std::string running = "Running On: ";
  const std::string& bbs = line.GetCaller().BbsName;
  const int length = static_cast<int>(running.size() + bbs.size());
  line.MoveCursor(std::max(1, (78 - length) / 2), 10);
  SayRuns(line, {{13, running}, {11, bbs}});
  line.MoveCursor(1, 20);
}

void MailBanner(door::Door& line) {
  line.ClearScreen();
  line.SetColors(12, 1);
  AtColumn(line, 20);
  line.Write(" >>YOU HAVE PERSONAL MAIL WAITING!<< ");
  SetBackground(line, 0);
  BlankLines(line, 2);
  SayLines(line, 15,
           {" (To read or write private mail either stop by the Latinum Lodge, or if you)",
            " (own a ship you can purchase a computer so that you can have E-Mail there.)"});
  BlankLines(line, 1);
}

MenuResult ContinueFromTitle(Session& s) {
  s.ContinueFromTitle = true;
  return MenuResult::Close;
}

MenuResult QuitFromTitle(Session& s) {
  s.ContinueFromTitle = false;
  return MenuResult::Close;
}

constexpr MenuCommand kTitleCommands[] = {
    {'C', ContinueFromTitle}, {'I', ShowInstructions}, {'Q', QuitFromTitle}, {'R', ShowStory}};

}  // namespace

void TitleScreen(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  ShowScreen(line, s.Files, 'a');
  Pause(line);
  // Nobody is in the game yet, so there is no page to look for; the keys are not echoed.
  RunMenu(s, {.Draw = DrawTitleMenu,
              .EchoKey = false,
              .Pages = PageCheck::Never,
              .Commands = kTitleCommands});
  SayLines(line, 13, {"Checking for personal mail..."});
}

void ShowInstructions(Session& s) { ShowLogThenPause(s, "pi.dat"); }

void ShowStory(Session& s) {
  SetColor(s.Line, 15);
  ShowPlainFile(s.Line, s.Files, "story.dat");
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void ShowHeroes(Session& s) {
  if (s.Files.Exists("heros.dat")) {
    ShowColourFile(s.Line, s.Files, "heros.dat");
  } else {
    SayLines(s.Line, 12, {"There are no galactic heros yet.  You can be the first!"});
  }
  BlankLines(s.Line, 1);
  Pause(s.Line);
}

void ArrivalMailAndNews(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  if (s.Files.Exists(MessageIndexFileName)) {
    CheckMailbox(s);
    if (s.CurrentPlayer.MailWaiting) MailBanner(line);
  }
  if (const auto league = BoardLeague(s)) AcrossTheLeague(s, *league);
  for (;;) {
    BlankLines(line, 1);
    WriteAlternating(line, 14, 15,
                     {"View (", "T", ")oday's Log, (", "Y", ")esterday's Log, or (", "C",
                      ")ontinue? [", "T/Y/C", "] : "});
    const char k = ReadKeyOf(line, "TYC");
    line.WriteLine(std::string(1, k));
    if (k == 'C') return;
    ShowLogThenPause(s, k == 'T' ? "log.dat" : "yestlog.dat");
    BlankLines(line, 1);
  }
}

void NewsMenu(Session& s) {
  if (!BoardLeague(s)) {
    RunMenu(s, {.Section = 'm', .BlankLinesAfterEcho = 1, .Commands = kNewsCommands});
    return;
  }
  RunMenu(s, {.Section = 'm',
              .Figures = LeagueKeyLine,
              .BlankLinesAfterEcho = 1,
              .Commands = kLeagueNewsCommands});
}

}  // namespace skarn
