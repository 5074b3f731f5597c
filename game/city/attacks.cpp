#include "game/city/attacks.h"

#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/menu.h"
#include "game/multinode/player_fight.h"

namespace skarn {
namespace {

constexpr int kListPage = 20;

constexpr MenuCommand kAttackCommands[] = {
    {'?'}, {'A', AttackPlayer}, {'L', ListAttackablePlayers}, {'Q', Leave}};

void ListHeader(door::Door& line) {
  SayLines(line, 15, {"Player Name            Race          Level     Wins     Loses    Sex"});
  SayLines(line, 14, {std::string(68, '-')});
  SetColor(line, 11);
}

void ListRow(door::Door& line, const PlayerRecord& p) {
  line.Write(Untrusted(line, p.Alias.View()));
  AtColumn(line, 24);
  line.Write(RaceName(p.Race));
  AtColumn(line, 38);
  line.Write(std::to_string(p.Level));
  AtColumn(line, 48);
  line.Write(std::to_string(p.Wins));
  AtColumn(line, 57);
  line.Write(std::to_string(p.Losses));
  AtColumn(line, 66);
  line.WriteLine(std::string(1, p.Sex));
}

void NoMatch(door::Door& line) {
  BlankLines(line, 1);
  SayLinesAndPause(line, 12, {"Unable to find a match for that name."});
}

struct Chosen {
  int RecordNumber = 0;
  PlayerRecord Record{};
};

// Offers every attackable player whose alias holds the answer, one after another.
std::optional<Chosen> ChooseDefender(Session& s, const std::string& answer) {
  door::Door& line = s.Line;
  if (answer.empty()) return std::nullopt;
  const std::vector<PlayerRecord> players = ScanPlayers(s.Files);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerRecord& p = players[i];
    const std::string alias = UpperCase(p.Alias.View());
    if (!Attackable(s, p) || alias.find(answer) == std::string::npos) continue;
    SayRuns(line, {{14, "Do you mean "},
                   {10, Untrusted(line, alias)},
                   {14, "? ["},
                   {15, "Y/N"},
                   {14, "] : "}});
    SetColor(line, 15);
    const char k = ReadKeyOf(line, "YN");
    line.WriteLine(std::string(1, k));
    if (k == 'Y') return Chosen{static_cast<int>(i) + 1, p};
  }
  return std::nullopt;
}

std::optional<Presence> HoldDefender(Session& s, Chosen& chosen) {
  return HoldPlayer(s, chosen.RecordNumber, chosen.Record, Attackable);
}

}  // namespace

bool Attackable(const Session& s, const PlayerRecord& p) {
  return p.Planet == s.CurrentPlanet.Number && !p.InLodge && !p.InStarship && !p.KnockedOut &&
         !PlayerIsOnline(s.Files, p) && p.Alias.View() != s.CurrentPlayer.Alias.View();
}

void AttackRoomMenu(Session& s) { RunMenu(s, {.Section = 'n', .Commands = kAttackCommands}); }

void ListAttackablePlayers(Session& s) {
  door::Door& line = s.Line;
  line.ClearScreen();
  ListHeader(line);
  int listed = 0;
  for (const PlayerRecord& p : ScanPlayers(s.Files)) {
    if (!Attackable(s, p)) continue;
    ListRow(line, p);
    if (++listed % kListPage == 0) {
      BlankLines(line, 1);
      Pause(line);
      line.ClearScreen();
      ListHeader(line);
    }
  }
  if (listed == 0) {
    BlankLines(line, 2);
    SayLines(line, 13, {"THERE ARE NO AVAILABLE PLAYERS TO CHALLENGE ON THIS PLANET RIGHT NOW."});
  }
  BlankLines(line, 1);
  Pause(line);
}

void AttackPlayer(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& me = s.CurrentPlayer;
  if (me.PlayerFightsLeft < 1) {
    SetColor(line, 12);
    BlankLines(line, 1);
    line.WriteLine("  You are out of player fights for today.  Try again tomorrow.");
    BlankLines(line, 1);
    Pause(line);
    return;
  }
  line.ClearScreen();
  line.Write("Enter the name or partial name of the player to attack : ");
  const std::string answer = UpperCase(line.ReadField(14, true));
  BlankLines(line, 1);
  std::optional<Chosen> chosen = ChooseDefender(s, answer);
  std::optional<Presence> hold;
  if (chosen) hold = HoldDefender(s, *chosen);
  if (!hold) {
    NoMatch(line);
    return;
  }
  --me.PlayerFightsLeft;
  (void)FightHeldPlayer(s, chosen->RecordNumber, chosen->Record, hold);
}

}  // namespace skarn
