// Main-menu G: Griedo's Restaurant, where the character itself changes: rank, alias, ship name,
// an odd job, a meal, or a fresh start.
#include "game/city/restaurant.h"

#include <string>

#include "common/console.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/users.h"
#include "game/city/advancement.h"
#include "game/core/creation.h"
#include "game/core/menu.h"

namespace skarn {
namespace {

constexpr MenuCommand kRestaurantCommands[] = {{'!', ResetCharacter}, {'?'},
                                               {'C', ChangeAlias},    {'O', OrderMeal},
                                               {'Q', Leave},          {'R', RequestAdvancement},
                                               {'S', RenameShip},     {'T', TakeOddJob}};

// At most 14 characters, trailing spaces dropped, the first letter upper-cased; asks again
// until something is left.
std::string AskName(door::Door& line, std::string_view prompt) {
  for (;;) {
    SayRuns(line, {{14, prompt}});
    std::string name = line.ReadField(14, true);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    if (name.empty()) continue;
    name[0] = UpperCase(name.substr(0, 1))[0];
    return name;
  }
}

void SaveNow(Session& s) {
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
}

bool Confirmed(door::Door& line, std::string_view question) {
  SayRuns(line, {{14, question}});
  return AskYesNo(line) == 'Y';
}

}  // namespace

void RestaurantMenu(Session& s) {
  RunMenu(s, {.Section = 'l', .BlankLinesAfterEcho = 1, .Commands = kRestaurantCommands});
}

void ChangeAlias(Session& s) {
  door::Door& line = s.Line;
  SayLines(line, 12,
           {"  Warning!  You should always check your mailbox before you change your",
            "name.  If you have mail when you change your name it will be lost!"});
  BlankLines(line, 1);
  if (!Confirmed(line, "Continue With Change? ")) return;
  for (;;) {
    const std::string alias = AskName(line, "What is your new name? ");
    // The player's own alias counts as taken too. Checked and written under one lock, so two
    // nodes cannot take one alias at once.
    if (!s.CurrentPlayer.Alias.EqualsIgnoreCase(alias)) {
      PlayerRecord renamed = s.CurrentPlayer;
      renamed.Alias.Set(alias);
      if (const std::optional<int> n =
              SavePlayerWithNewAlias(s.Files, s.CurrentRecordNumber, renamed)) {
        s.CurrentPlayer = renamed;
        s.CurrentRecordNumber = *n;
        return;
      }
    }
    SayLines(line, 12, {"That alias is already taken, please try again!"});
    // Its own blank line, then the one that comes before every ask after the Y.
    BlankLines(line, 2);
  }
}

void RenameShip(Session& s) {
  door::Door& line = s.Line;
  if (!s.CurrentPlayer.HasShip) {
    SayLinesAndPause(line, 12, {"You do not own a ship."});
    return;
  }
  s.CurrentPlayer.Ship.ShipName.Set(AskName(line, "What do you want for your new ship name? "));
  SaveNow(s);
}

void TakeOddJob(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (p.StreetFightsLeft <= 0) {
    SayLinesAndPause(
        line, 10,
        {"  You do not have any fights left today, which means you have no time left to",
         "trade.  Try again tomorrow."});
    return;
  }
  const bool male = p.Sex == 'M';
  line.ClearScreen();
  SayLines(line, 10,
           {"  You locate the floor manager and ask if there are any odd jobs you might find",
            std::string("to make some dough.  He tells you that Bellox's Bar is in need of Dabo ") +
                (male ? "Guys" : "Girls") + ".",
            "You realize at once that this would mean selling your body to the highest",
            "bidder.  You can make 30 credits a shot, but the time will cost you a fight ",
            "for the day."});
  BlankLines(line, 1);
  if (!Confirmed(line, "Cheapen yourself for 30 credits? ")) return;
  AppendNews(s.Files,
             "12 !" + p.Alias.Str() + " sells " + (male ? "his" : "her") + " body for 30 credits.");
  AddCapped(p.Credits, 30);
  --p.StreetFightsLeft;
  BlankLines(line, 1);
  SayLines(line, 10,
           {"  You show up for work at the bar as agreed.  Some great warrior I am, you ",
            "think, as the first customer of the night waves a fistful of credits at you.",
            "You have reached a new low."});
  if (male) {
    SayLines(line, 10,
             {"  You see her enter the bar.  She is hideous.  You wonder if she has even  ",
              "heard of a bath.  She grins at you with far too few teeth and leads you off",
              "to the back room by the collar.  You close your eyes and think of credits."});
  } else {
    BlankLines(line, 1);
    SayLines(line, 10,
             {"  A snarling Klingon walks up to you and smells your hair.  Satisfied with the",
              "scent, he drags you off to the back room.  You close your eyes and count."});
  }
  BlankLines(line, 1);
  Pause(line);
}

void OrderMeal(Session& s) {
  SayLinesAndPause(s.Line, 13, {"MMMmmmmmmmmmm, that was really good!"});
}

void ResetCharacter(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 2);
  SayLines(line, 12, {"WARNING!!  READ THIS DARN IT!!"});
  BlankLines(line, 1);
  SayLines(line, 11,
           {"  If you reset your character, you will start ALL OVER!  You will be placed at",
            "level one and will lose all belongings, credits, ships, experience.. ALL OF IT!",
            "If you are not happy with how it has been going, then this option might be for",
            "you.  It is also the only way to change races.  So if you are Vulcan and want",
            "to be able to scam, or Ferrengi and tired of getting killed, then this is the",
            "right option for you."});
  BlankLines(line, 1);
  if (!Confirmed(line, "Are you sure you want to reset? ")) return;
  BlankLines(line, 1);
  if (!Confirmed(line, "Are you REALLY sure you want to reset? ")) return;
  BlankLines(line, 1);
  if (!Confirmed(line, "Are you REALLY, REALLY sure you want to reset? ")) return;
  // The creation dialogue runs on this record and keeps the node's paging slot.
  StartCharacterOver(s);
  s.CurrentPlayer.Planet = 1;
  const LoadedPlanet planet = LoadPlanet(s.Files, 1);
  s.CurrentPlanet = planet.Planet;
  s.GalaxyName = planet.GalaxyName;
}

}  // namespace skarn
