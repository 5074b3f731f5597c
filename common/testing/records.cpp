#include "common/testing/records.h"

#include <cstring>

#include "common/users.h"

namespace skarn::testing {

PlayerRecord TestPlayer(const PlayerFields& fields) {
  PlayerRecord p;
  std::memset(&p, fields.Filler, sizeof p);
  p.FirstName.Set(fields.First);
  p.LastName.Set(fields.Last);
  p.Alias.Set(fields.Alias);
  p.Race = fields.Race;
  p.Sex = fields.Sex;
  p.Level = static_cast<std::uint8_t>(fields.Level);
  p.Experience = fields.Experience;
  p.Strength = p.Dexterity = p.Agility = p.Vitality = p.Charisma = p.Intelligence = 15;
  p.HitPoints = p.MaxHitPoints = 50;
  p.Credits = 100;
  p.BankCredits = 0;
  p.Wins = p.Losses = 0;
  p.StreetFightsLeft = 15;
  p.PlayerFightsLeft = 3;
  p.JumpsLeft = 5;
  p.Planet = 1;
  p.TriviaNumber = 1;
  SetNoWeapon(p.Weapon);
  SetNoArmor(p.Armor);
  for (int k = 1; k <= PlanetCount; ++k) p.KnownPlanet(k) = k == 1;
  return p;
}

PlayerRecord OnlinePlayer(const std::string& alias, int slot, bool busy) {
  PlayerRecord r = TestPlayer({.First = alias, .Alias = alias});
  r.Online = 1;
  r.PageCode = static_cast<std::uint8_t>(slot);
  r.Busy = busy ? 1 : 0;
  return r;
}

PlayerRecord NumberedPlayer(int i) {
  const std::string n = std::to_string(i);
  return TestPlayer(
      {.First = "First" + n, .Last = "Last", .Alias = "Player" + n, .Sex = 'M', .Experience = i});
}

std::vector<PlayerRecord> NumberedPlayers(int count) {
  std::vector<PlayerRecord> players;
  for (int i = 1; i <= count; ++i) players.push_back(NumberedPlayer(i));
  return players;
}

PlanetRecord TestPlanet(int n, int galaxy) {
  PlanetRecord p;
  std::memset(&p, 0, sizeof p);
  p.Name.Set("World " + std::to_string(n));
  p.Number = static_cast<std::uint8_t>(n);
  p.MonsterTier = static_cast<std::uint8_t>(n);
  p.Galaxy = static_cast<std::uint8_t>(galaxy);
  return p;
}

std::vector<PlanetRecord> TestPlanets() {
  std::vector<PlanetRecord> planets;
  for (int n = 1; n <= PlanetCount; ++n) planets.push_back(TestPlanet(n, (n + 6) / 7));
  return planets;
}

MonsterRecord TestMonster() {
  MonsterRecord m;
  std::memset(&m, 0, sizeof m);
  m.Name.Set("Dock Thug");
  m.Level = 1;
  m.Strength = m.Dexterity = m.Agility = 15;
  m.HitPoints = 100;
  m.Credits = 42;
  m.ExperienceAward = 40;
  m.PunchMax = 4;
  m.KickMax = 6;
  m.WeaponMax = 8;
  m.SpecialMax = 12;
  m.Race = 'H';
  m.WeaponName.Set("iron pipe");
  m.SpecialName.Set("Gut Punch");
  return m;
}

void StorePlayers(GameDir& dir, const std::vector<PlayerRecord>& players) {
  dir.ReplaceFile(UsersFileName, RecordBytes(players));
}

void StorePlayers(const std::filesystem::path& gameDir, const std::vector<PlayerRecord>& players) {
  GameDir dir(gameDir);
  StorePlayers(dir, players);
}

std::vector<PlayerRecord> StoredPlayers(const std::filesystem::path& gameDir) {
  return ScanPlayers(GameDir(gameDir));
}

}  // namespace skarn::testing
