#include "game/core/creation.h"

#include "common/console.h"
#include "common/users.h"
#include "game/core/damage.h"

namespace skarn {
namespace {

struct RaceStart {
  char Race;
  std::uint8_t Str, Dex, Agi, Vit, Cha, Int;
  std::int16_t HitPoints;
  std::int32_t Credits;
};

constexpr RaceStart kRaces[] = {
    {'H', 16, 16, 17, 15, 16, 16, 30, 200},  {'K', 18, 15, 14, 18, 12, 13, 40, 50},
    {'F', 10, 12, 14, 14, 10, 15, 27, 1000}, {'R', 16, 14, 16, 16, 16, 16, 34, 200},
    {'V', 16, 14, 18, 15, 17, 18, 30, 200},  {'C', 17, 16, 16, 17, 12, 15, 36, 150},
};

}  // namespace

void GameFull(Session& s) {
  BlankLines(s.Line, 1);
  SayLinesAndPause(s.Line, 12,
                   {"  We are sorry, but the game is full.  Please try again later, or ask your",
                    "Sysop to start a second copy of the game."});
  s.Line.End(door::EndReason::Finished);
}

namespace {

void AskAlias(Session& s) {
  door::Door& line = s.Line;
  for (;;) {
    BlankLines(line, 1);
    SayRuns(line, {{14, "Alias you wish to use : "}});
    std::string alias = line.ReadField(14, true);
    while (!alias.empty() && alias.back() == ' ') alias.pop_back();
    if (alias.empty()) continue;
    if (alias[0] >= 'a' && alias[0] <= 'z') alias[0] = static_cast<char>(alias[0] - 'a' + 'A');
    // A reset keeps the caller's own record, whose alias is free to take again.
    const door::Caller& caller = line.GetCaller();
    bool taken = false;
    for (const PlayerRecord& p : ScanPlayers(s.Files)) {
      const bool own = s.ResetInProgress && p.FirstName.View() == caller.FirstName &&
                       p.LastName.View() == caller.LastName;
      if (!own && UpperCase(p.Alias.View()) == UpperCase(alias)) {
        SayLines(line, 12, {"That alias is already taken, please try again!"});
        BlankLines(line, 1);
        taken = true;
      }
    }
    if (taken) continue;
    BlankLines(line, 1);
    SayRuns(line, {{14, "Are you satisfied with the name "}, {15, alias}, {14, "? "}});
    if (AskYesNo(line) == 'Y') {
      s.CurrentPlayer.Alias.Set(alias);
      return;
    }
  }
}

void AskSex(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  for (;;) {
    WriteAlternating(line, 14, 15, {"What is the sex of this character [", "M/F", "] : "});
    const char sex = ReadKeyOf(line, "MF");
    line.WriteLine(std::string(1, sex));
    BlankLines(line, 1);
    SayRuns(line, {{14, "Are you sure this character is "},
                   {15, sex == 'M' ? "Male" : "Female"},
                   {14, "? "}});
    if (AskYesNo(line) == 'Y') {
      s.CurrentPlayer.Sex = sex;
      return;
    }
  }
}

void AskRace(Session& s) {
  door::Door& line = s.Line;
  BlankLines(line, 1);
  for (;;) {
    SayLines(line, 10, {"Please choose from the following races.... "});
    BlankLines(line, 1);
    SayLines(line, 15,
             {"  H = Human", "  K = Klingon", "  F = Ferrengi", "  R = Romulan", "  C = Cardassian",
              "  V = Vulcan"});
    BlankLines(line, 1);
    SayRuns(line, {{14, "Please choose : "}});
    const char race = ReadKeyOf(line, "HKFRCV");
    SayLines(line, 15, {std::string(1, race)});
    SetColor(line, 14);
    BlankLines(line, 1);
    line.Write("Are you sure you want to play a ");
    ShowRaceName(line, race);
    SayRuns(line, {{14, "? "}});
    if (AskYesNo(line) == 'Y') {
      s.CurrentPlayer.Race = race;
      BlankLines(line, 1);
      return;
    }
  }
}

}  // namespace

// Appends the new character; the record number is fixed under the users-file lock.
void StoreNewCharacter(Session& s) {
  for (;;) {
    const CreationResult r = AppendNewPlayer(s.Files, s.CurrentPlayer, s.Clk);
    ReportDamage(s, r.Message);
    switch (r.Outcome) {
      case Creation::Created:
        s.CurrentRecordNumber = r.RecordNumber;
        return;
      case Creation::GameFull:
        GameFull(s);
        return;
      case Creation::NameTaken: {
        // The same caller finished a creation on another node first: play that one.
        const auto found =
            FindPlayerByName(s.Files, s.Line.GetCaller().FirstName, s.Line.GetCaller().LastName);
        if (!found) continue;
        s.CurrentPlayer = found->Record;
        s.CurrentRecordNumber = found->RecordNumber;
        return;
      }
      case Creation::AliasTaken:
        SayLines(s.Line, 12, {"That alias is already taken, please try again!"});
        AskAlias(s);
        break;
    }
  }
}

void SetStartingValues(PlayerRecord& p, const SettingsRecord& settings, bool resetOfWinner) {
  RaceStart start = kRaces[0];
  for (const RaceStart& r : kRaces)
    if (r.Race == p.Race) start = r;
  p.Strength = start.Str;
  p.Dexterity = start.Dex;
  p.Agility = start.Agi;
  p.Vitality = start.Vit;
  p.Charisma = start.Cha;
  p.Intelligence = start.Int;
  p.HitPoints = start.HitPoints;
  p.MaxHitPoints = start.HitPoints;
  p.Credits = start.Credits;
  p.Wins = 0;
  p.Losses = 0;
  p.Experience = 0;
  p.BankCredits = 0;
  p.LastPrivateRead = 0;
  p.LastPublicRead = 0;
  p.DaysSincePlayed = 0;
  p.Level = 1;
  p.TriviaNumber = 1;
  p.Planet = 1;
  p.Weapon.WeaponName.Set("None");
  p.Weapon.WeaponDamage = 0;
  p.Weapon.WeaponMultiplier = 0;
  p.Weapon.WeaponCost = 0;
  p.Armor.ArmorName.Set("None");
  p.Armor.ArmorClass = 10;
  p.Armor.ArmorCost = 0;
  for (int k = 1; k <= PlanetCount; ++k) p.KnownPlanet(k) = k == 1;
  p.InLodge = p.InStarship = p.KnockedOut = p.MailWaiting = p.HasShip = 0;
  p.ScammedToday = p.DefeatedBorg = p.WonGame = p.ExpertMode = p.Busy = 0;
  p.Online = 1;
  p.StreetFightsLeft = settings.StreetFightsPerDay;
  p.PlayerFightsLeft = settings.PlayerFightsPerDay;
  p.JumpsLeft = settings.JumpsPerDay;
  p.Loknars = resetOfWinner ? 2 : 0;
}

void CreateCharacter(Session& s) {
  door::Door& line = s.Line;
  PlayerRecord& p = s.CurrentPlayer;
  if (!s.ResetInProgress) {
    p = PlayerRecord{};
    s.CurrentRecordNumber = CountPlayers(s.Files) + 1;
  }
  const bool winner = s.ResetInProgress && p.WonGame;
  line.ClearScreen();
  p.FirstName.Set(line.GetCaller().FirstName);
  p.LastName.Set(line.GetCaller().LastName);
  SayLines(line, 10,
           {"  Your name is not found in the record of current players.  Please answer",
            "the following questions the best you can and we will set up your player",
            "account, and your character."});
  AskAlias(s);
  AskSex(s);
  AskRace(s);
  const std::uint8_t pageCode = p.PageCode;
  SetStartingValues(p, s.Settings, winner);
  p.PageCode = s.ResetInProgress ? pageCode : 0;
  SayLinesAndPause(
      line, 10,
      {"  Your character is all set and ready to go.  You are unarmed, and have no",
       "defensive items.  Also, you do not own a ship.  Buy yourself some weapons",
       "right away, and you can earn more money buy competing in hand to hand combat."});
  BlankLines(line, 2);
  SayLines(line, 12, {"Checking for mail. Please wait."});
  BlankLines(line, 1);
}

void StartCharacterOver(Session& s) {
  // A reset left half-way (the caller hung up at a question) leaves the character as it was, not
  // with a new alias or sex on the old belongings.
  const PlayerRecord before = s.CurrentPlayer;
  s.ResetInProgress = true;
  try {
    CreateCharacter(s);
    s.CurrentPlayer.Planet = 1;
    // The alias is checked again as it is written: another node may have taken it meanwhile.
    for (;;) {
      if (const std::optional<int> n =
              SavePlayerWithNewAlias(s.Files, s.CurrentRecordNumber, s.CurrentPlayer)) {
        s.CurrentRecordNumber = *n;
        break;
      }
      SayLines(s.Line, 12, {"That alias is already taken, please try again!"});
      AskAlias(s);
    }
  } catch (...) {
    s.CurrentPlayer = before;
    s.ResetInProgress = false;
    throw;
  }
  s.ResetInProgress = false;
}

}  // namespace skarn
