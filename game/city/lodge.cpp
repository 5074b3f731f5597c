// The Latinum Lodge and the Loknar master.
#include "game/city/lodge.h"

#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/pagers.h"
#include "common/users.h"
#include "game/core/menu.h"
#include "game/multinode/mail.h"

namespace skarn {
namespace {

constexpr int kStatMax = 18;
constexpr char kBarCharacter = '\xB2';  // the medium-shade block

// In the order of the master's picture, keys 1 to 6.
constexpr std::uint8_t PlayerRecord::*kStats[] = {
    &PlayerRecord::Strength, &PlayerRecord::Dexterity, &PlayerRecord::Agility,
    &PlayerRecord::Vitality, &PlayerRecord::Charisma,  &PlayerRecord::Intelligence};

bool NoVacancy(const Session& s) { return s.Clk.Now().Day % 3 == 0; }

bool Confirmed(door::Door& line) { return AskYesNo(line) == 'Y'; }

void ShowPlayers(Session& s) {
  // The list reads users.dat; the caller's record there must be the one in memory.
  s.CurrentRecordNumber = SavePlayer(s.Files, s.CurrentRecordNumber, s.CurrentPlayer);
  ShowPlayerList(s.Line, s.Files);
}

void DrawStatBars(Session& s) {
  door::Door& line = s.Line;
  SetColor(line, 14);
  int row = 6;
  for (const auto stat : kStats) {
    line.MoveCursor(19, row++);
    line.Write(std::string(s.CurrentPlayer.*stat, kBarCharacter));
  }
}

// A room taken ends the visit, and so closes the lodge.
MenuResult TakeRoom(Session& s) {
  RentRoom(s);
  return s.QuitRequested ? MenuResult::Close : MenuResult::Stay;
}

constexpr MenuCommand kLodgeCommands[] = {
    {'?'}, {'L', ShowPlayers}, {'M', MailMenu}, {'Q', Leave}, {'R', TakeRoom}};

void DrawMaster(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  ShowScreen(line, s.Files, 'u');
  DrawStatBars(s);
  line.MoveCursor(1, 14);
  WriteAlternating(line, 10, 13, {"Choose Wisely (", "0 Quits", ") : "});
  SetColor(line, 15);
}

// One Loknar for one point of the stat; the last Loknar spent ends the visit.
template <int Stat>
MenuResult Raise(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  std::uint8_t& stat = p.*kStats[Stat];
  if (stat >= kStatMax) {
    SetColor(line, 12);
    BlankLines(line, 1);
    line.WriteLine("You can not increase that vital stat any further.");
    BlankLines(line, 1);
    Pause(line);
    return MenuResult::Stay;
  }
  ++stat;
  --p.Loknars;
  MasterBlessing(s);
  return p.Loknars == 0 ? MenuResult::Close : MenuResult::Stay;
}

constexpr MenuCommand kMasterCommands[] = {
    {'0', Leave},    {'1', Raise<0>}, {'2', Raise<1>}, {'3', Raise<2>},
    {'4', Raise<3>}, {'5', Raise<4>}, {'6', Raise<5>},
};

}  // namespace

void LodgeMenu(Session& s) {
  RunMenu(s, {.Section = 'f', .BlankLinesAfterEcho = 1, .Commands = kLodgeCommands});
}

void RentRoom(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (NoVacancy(s)) {
    BlankLines(line, 1);
    SayLinesAndPause(line, 12,
                     {"  Sorry, there is no vacancy today.  You might try again tomorrow."});
    return;
  }
  BlankLines(line, 2);
  if (p.Race == 'F') {
    SayLines(line, 10,
             {" Noticing that you are a Ferrengi, the clerk at the desk offers you a free",
              "room for the night."});
    BlankLines(line, 1);
    SayRuns(line, {{14, "Take room and quit the game? "}});
    if (!Confirmed(line)) return;
    SayLines(line, 10,
             {"  The clerk gives you a free room key and you go up to your room.  It is ",
              "small but spotless, and no warrior can touch you here until you come back.",
              "Mind the clerk's parting words, though: the warriors who keep out of",
              "the lodge have been known to advance a lot quicker."});
    BlankLines(line, 1);
  } else {
    const std::int32_t price = p.Level * 200;
    SayNumber(line, 14, "A room costs ", price, " credits.  Rent one? ");
    if (!Confirmed(line)) return;
    if (p.Credits < price) {
      SayLinesAndPause(line, 12,
                       {"  The Ferrengi clerk notices that you are short a bit financially.  With",
                        "a not-so-polite grin he more or less tells you to get lost."});
      return;
    }
    SayLines(line, 10,
             {"  You transfer the credits to your hotel account, and the clerk rewards",
              "you with a room key and a grin full of crooked teeth.  The room is high above",
              "the street, and its door is thick enough to keep out every warrior in the",
              "city until you return.  Still, the clerk warns that guests who grow fond of",
              "soft beds fall behind the others, so you had better not stay here too", "often."});
    BlankLines(line, 1);
    p.Credits -= price;
  }
  p.InLodge = 1;
  s.QuitRequested = true;
  Pause(line);
  line.ClearScreen();
  SayRuns(line, {{15, "One moment..."}});
}

void LoknarMaster(Session& s) {
  door::Door& line = s.Line;
  if (s.CurrentPlayer.Loknars == 0) {
    SayLinesAndPause(line, 12,
                     {"  The vulcan guarding the front enterance informs you that you must have a ",
                      "Loknar crystal before you can enter this building.  This business will only",
                      "accept Loknars as payment.  They are not interested in credits."});
    return;
  }
  RunMenu(s, {.Draw = DrawMaster, .Commands = kMasterCommands});
}

void MasterBlessing(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  SayLinesAndPause(line, 10,
                   {"  The Master closes his old eyes and raises his hands, palms up, in mid air.",
                    "You lay the Loknar crystal between them.  Slowly it rises from his palms,",
                    "glowing a deep and steady green, until its light fills the whole chamber.",
                    "Then, with a sound like a struck bell, the crystal bursts and its energy",
                    "pours through the two of you.  The Master opens his eyes, looking years",
                    "younger, and nods once.  Every muscle in your body hums with new strength",
                    "and your thoughts are clearer than they have been in years.  Deep down",
                    "you have never felt so good!"});
}

}  // namespace skarn
