#include "game/session/mainmenu.h"

#include "common/console.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/city/armour.h"
#include "game/city/bank.h"
#include "game/city/bar.h"
#include "game/city/lodge.h"
#include "game/city/medical.h"
#include "game/city/restaurant.h"
#include "game/city/status.h"
#include "game/city/street.h"
#include "game/city/weapons.h"
#include "game/core/menu.h"
#include "game/multinode/duel.h"
#include "game/multinode/paging.h"
#include "game/session/title.h"
#include "game/starship/bridge.h"
#include "game/starship/outfitting.h"
#include "game/starship/shipyard.h"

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
    SayRuns(line, {{15, "One moment... "}});
  }
}

// The gift stops at the largest sum the record holds rather than wrapping to a debt.
void AddHiddenCredits(Session& s) { AddCapped(s.CurrentPlayer.Credits, 10000); }

constexpr MenuCommand kMainMenu[] = {
    {'?'},
    {'A', OfferStreetFight},
    {'B', BarMenu},
    {'C', ShowTimeLeft},
    {'D', EnterDocks},
    {'E', OutfittingMenu},
    {'F', LoknarMaster},
    {'G', RestaurantMenu},
    {'H', HelpMenu},
    {'I', ChallengePlayer},
    {'K', ArmourShopMenu},
    {'L', LodgeMenu},
    {'M', MedicalCentreMenu},
    {'O', ListOnlinePlayers},
    {'P', PlanetScreen},
    {'Q', QuitPrompt},
    {'R', NewsMenu},
    {'S', ShipyardMenu},
    {'T', PageUser},
    {'U', BankMenu},
    {'W', WeaponShopMenu},
    {'Y', ShowStatus},
};

constexpr MenuCommand kHelpMenu[] = {
    {'?'}, {'H', ShowHeroes}, {'I', ShowInstructions}, {'Q', Leave}, {'S', ShowStory},
};
static_assert(AnswersExactly(kHelpMenu, kHelpMenuKeys));

}  // namespace

void MainMenu(Session& s) {
  RunMenu(s, {.Section = 'b', .BlankLinesAfterEcho = 1, .Once = true, .Commands = kMainMenu});
}

void HelpMenu(Session& s) {
  RunMenu(s, {.Section = 'v',
              .BlankLinesAfterEcho = 1,
              .Commands = kHelpMenu,
              .Hidden = {s.Hidden.Help, AddHiddenCredits}});
}

}  // namespace skarn
