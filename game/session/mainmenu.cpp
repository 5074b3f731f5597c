#include "game/session/mainmenu.h"

#include <array>
#include <functional>
#include <limits>

#include "common/console.h"
#include "common/users.h"
#include "game/city/bar.h"
#include "game/city/city.h"
#include "game/city/lodge.h"
#include "game/core/menu.h"
#include "game/multinode/paging.h"
#include "game/session/title.h"

namespace skarn {
namespace {

void PlanetScreen(Session& s) {
  s.Line.ClearScreen();
  ShowScreen(s.Line, s.Files, static_cast<char>('A' + s.CurrentPlayer.Planet - 1));
  s.Line.MoveCursor(1, 24);
  Pause(s.Line);
}

void QuitPrompt(Session& s) {
  door::Door& line = s.Line;
  WriteAlternating(line, 14, 15, {"Are you sure you want to quit the game? [", "Y/N", "] : "});
  const char k = ReadKeyOf(line, "YN");
  line.WriteLine(std::string(1, k));
  if (k == 'Y') {
    s.QuitRequested = true;
    line.ClearScreen();
    SetColor(line, 15);
    line.Write("One moment... ");
  }
}

// The gift stops at the largest sum the record holds rather than wrapping to a debt.
void AddHiddenCredits(PlayerRecord& p) {
  constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
  const std::int32_t credits = p.Credits;
  p.Credits = credits > kMost - 10000 ? kMost : credits + 10000;
}

// Locations whose place in the game is not built yet: the key is taken and the menu comes back.
void NotBuiltYet(Session&) {}

struct Command {
  char Key;
  void (*Run)(Session&);
};

constexpr std::array<Command, 23> kMainMenu{{
    {'?', [](Session&) {}},   {'A', OfferStreetFight}, {'B', BarMenu},
    {'C', ShowTimeLeft},      {'D', NotBuiltYet},  // space docks
    {'E', NotBuiltYet},                            // outfitting
    {'F', LoknarMaster},      {'G', RestaurantMenu},   {'H', HelpMenu},
    {'I', NotBuiltYet},  // inter-node challenge
    {'K', ArmourShopMenu},    {'L', LodgeMenu},        {'M', MedicalCentreMenu},
    {'O', ListOnlinePlayers}, {'P', PlanetScreen},     {'Q', QuitPrompt},
    {'R', NewsMenu},          {'S', NotBuiltYet},  // shipyard
    {'T', PageUser},          {'U', BankMenu},         {'W', WeaponShopMenu},
    {'Y', ShowStatus},        {'\0', nullptr},
}};

}  // namespace

void ShowTimeLeft(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  ShowCurrentTime(line, s.Clk);
  SetColor(line, 11);
  line.Write("Time left in this door: ");
  SetColor(line, 15);
  line.WriteLine(std::to_string(line.MinutesLeft()) + " minutes");
  BlankLines(line, 1);
  Pause(line);
}

void MainMenu(Session& s) {
  door::Door& line = s.Line;
  CheckIncomingPage(s);
  line.ClearScreen();
  ShowScreen(line, s.Files, 'b');
  SetColor(line, 15);
  line.Write("Your Command : ");
  std::string keys;
  for (const Command& c : kMainMenu)
    if (c.Run) keys.push_back(c.Key);
  const char k = ReadKeyOf(line, keys);
  SetColor(line, 11);
  line.WriteLine(std::string(1, k));
  BlankLines(line, 1);
  for (const Command& c : kMainMenu) {
    if (c.Run && c.Key == k) {
      c.Run(s);
      break;
    }
  }
}

void HelpMenu(Session& s) {
  door::Door& line = s.Line;
  int state = 0;  // progress through the hidden sequence; survives redraws
  for (;;) {
    CheckIncomingPage(s);
    line.ClearScreen();
    ShowScreen(line, s.Files, 'v');
    SetColor(line, 15);
    line.Write("Your Command : ");
    SetColor(line, 11);
    char k = 0;
    for (;;) {
      int key = line.ReadKey();
      if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
      if (key == s.Hidden.Help[0]) {
        state = state == 0 ? 1 : 0;
      } else if (key == s.Hidden.Help[1]) {
        state = state == 1 ? 2 : 0;
      } else if (key == s.Hidden.Help[2]) {
        if (state == 2) AddHiddenCredits(s.CurrentPlayer);
        state = 0;
      } else if (key == '?' || key == 'H' || key == 'I' || key == 'Q' || key == 'S') {
        k = static_cast<char>(key);
        break;
      }
    }
    line.WriteLine(std::string(1, k));
    BlankLines(line, 1);
    if (k == 'Q') return;
    if (k == 'H') ShowHeroes(s);
    if (k == 'I') ShowInstructions(s);
    if (k == 'S') ShowStory(s);
  }
}

}  // namespace skarn
