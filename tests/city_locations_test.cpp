// The city from the main menu, in the real game with the shipped catalogues: street fights won
// and lost, the bank, the medical centre, the shops, the restaurant and the status screen, and
// what each leaves in users.dat.
#include <cstdlib>
#include <fstream>
#include <regex>

#include "tests/harness/game.h"

namespace gametest {
namespace {

// TestPlayer() is the caller "Ann Lee", whose character a test puts in the users file.
using skarn::testing::TestPlayer;

PlayerRecord Stranger(int i) {
  return TestPlayer(
      {.First = "Other", .Last = std::to_string(i), .Alias = "Other" + std::to_string(i)});
}

// The first number on the screen after `label`.
long NumberAfter(const Terminal& t, const std::string& label) {
  const std::string screen = t.Screen();
  const auto at = screen.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(screen.c_str() + at + label.size(), nullptr, 10);
}

class City : public GameTest {
 protected:
  // The users file holds these records; today's maintenance has run, so nothing resets them.
  void Store(const std::vector<PlayerRecord>& players) {
    skarn::testing::StorePlayers(dir.path(), players);
    dir.Write("misc.dat", "2026\r\n12\r\n22\r\n");
  }

  std::unique_ptr<Terminal> Enter() {
    auto t = Caller("Ann Lee", 1, "", {{"SKARNOTH_NOW", "2026-12-22T13:40:00"}});
    PassTitle(*t);
    ToMainMenu(*t);
    return t;
  }

  PlayerRecord Saved(std::size_t index = 0) const { return Players().at(index); }
};

// Alone in the game, a challenge finds nobody (the caller is never a candidate) and clears Busy.
TEST_F(City, AChallengeWithNobodyElseOnlineFindsNoMatch) {
  Store({TestPlayer()});
  auto t = Enter();
  t->Send("i");
  ASSERT_TRUE(t->WaitFor("Enter the name of the online player you wish to challenge:"));
  t->Type("\r");
  ASSERT_TRUE(t->WaitFor("Sorry, unable to locate a match."));
  EXPECT_FALSE(t->CallerView().Contains("Do you mean"));
  ASSERT_TRUE(t->WaitFor("[PAUSE]"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  EXPECT_EQ(Saved().Busy, 0);
}

// The defender comes in while another node fights its character: the login waits until the fight
// is decided (not through the attacker's closing pauses) and then plays the record as the fight
// left it.
TEST_F(City, ADefenderArrivingMidFightWaitsAndThenHasTheResult) {
  PlayerRecord ann = TestPlayer();
  ann.Level = 21;
  ann.Strength = 18;
  ann.Weapon.WeaponName.Set("Test Cannon");
  ann.Weapon.WeaponDamage = 200;
  ann.Weapon.WeaponMultiplier = 1;
  PlayerRecord bob = TestPlayer({.First = "Bob", .Last = "Kay", .Alias = "Bob", .Sex = 'M'});
  bob.MaxHitPoints = 10;
  bob.Credits = 300;
  Store({ann, bob});
  auto a = Enter();
  a->Send("b");
  ASSERT_TRUE(a->WaitFor("[A] The attack room"));
  a->Send("a");
  ASSERT_TRUE(a->WaitFor("[A] Attack a player"));
  a->Send("a");
  ASSERT_TRUE(a->WaitFor("Enter the name or partial name of the player to attack :"));
  a->Type("bob\r");
  ASSERT_TRUE(a->WaitFor("Do you mean BOB?"));
  a->Send("y");
  ASSERT_TRUE(a->WaitFor("Opponent : Bob"));

  auto b = Caller("Bob Kay", 2, "", {{"SKARNOTH_NOW", "2026-12-22T13:41:00"}});
  PassTitle(*b);
  ASSERT_TRUE(b->WaitFor("Another player is fighting your character right now.  Please wait..."));
  EXPECT_FALSE(b->CallerView().Contains("ontinue? [T/Y/C]"));

  bool won = false;
  for (int round = 0; round < 30 && !won; ++round) {
    a->Send("u");
    ASSERT_TRUE(a->WaitFor("[PAUSE]"));
    a->Send(" ");
    won = a->WaitFor("Your opponent lies at your feet", std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(won);
  // The attacker still sits at the victory's pause; the outcome is stored, so the login goes on.
  ASSERT_TRUE(b->WaitFor("ontinue? [T/Y/C] :"));
  bool back = false;
  for (int key = 0; key < 5 && !back; ++key) {
    a->Send(" ");
    back = a->WaitFor("[A] Attack a player", std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(back);
  const PlayerRecord beaten = Saved(1);
  EXPECT_EQ(static_cast<int>(beaten.Credits), 0);
  EXPECT_EQ(beaten.Losses, 1);
  EXPECT_EQ(beaten.Online, 1);
}

TEST_F(City, AWonStreetFightPaysAndIsSaved) {
  PlayerRecord p = TestPlayer();
  p.Level = 21;
  p.Strength = 18;
  // A weapon no opponent of the first planet survives.
  p.Weapon.WeaponName.Set("Test Cannon");
  p.Weapon.WeaponDamage = 200;
  p.Weapon.WeaponMultiplier = 1;
  Store({p});
  auto t = Enter();
  t->Send("a");
  ASSERT_TRUE(t->WaitFor("Accept this fight? [Y/N] :"));
  EXPECT_TRUE(t->WaitFor("a dark man approaches you and hands you a datapad.  It reads:"));
  const long prize = NumberAfter(*t, "Winner Receives: ");
  ASSERT_GT(prize, 0);
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("[X] Expert Toggle"));
  t->Send("u");
  ASSERT_TRUE(t->WaitFor("Using your Test Cannon, you knock your opponent for 202 damage."));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("You won " + std::to_string(prize) + " credits."));
  ASSERT_TRUE(t->WaitFor(" experience points."));
  const long experience = NumberAfter(*t, "You gain ");
  ASSERT_GT(experience, 0);
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  const PlayerRecord after = Saved();
  EXPECT_EQ(static_cast<long>(after.Credits), 100 + prize);
  EXPECT_EQ(static_cast<long>(after.Experience), experience);
  EXPECT_EQ(static_cast<int>(after.Wins), 1);
  EXPECT_EQ(static_cast<int>(after.StreetFightsLeft), 14);
}

TEST_F(City, ALostStreetFightCostsHitpointsNotCredits) {
  PlayerRecord p = TestPlayer();
  p.Strength = 1;  // every kick does 1: no opponent here is beaten in thirty
  p.HitPoints = 1;
  p.ExpertMode = 1;
  Store({p});
  auto t = Enter();
  t->Send("ay");
  ASSERT_TRUE(t->WaitFor("[P, K, U, S, R, X, ?] :"));
  // Kicks until the fight is lost; the pause after it takes one, and the rest fall into the
  // armour shop (main-menu K), which ignores them.
  t->Send(std::string(30, 'k'));
  // The shop's screen follows at once, so the defeat is looked for in what was sent.
  ASSERT_TRUE(t->WaitForRaw("yourself up and limp back to town... your head hung low."));
  t->Send("q");  // out of the armour shop; the keys are read in order
  Quit(*t);
  const PlayerRecord after = Saved();
  EXPECT_EQ(static_cast<int>(after.HitPoints), 1);
  EXPECT_EQ(static_cast<int>(after.Losses), 1);
  EXPECT_EQ(static_cast<int>(after.Wins), 0);
  EXPECT_EQ(static_cast<int>(after.Credits), 100);
  EXPECT_EQ(static_cast<int>(after.StreetFightsLeft), 14);
}

TEST_F(City, NoFightsLeftMeansNobodyIsInterested) {
  PlayerRecord p = TestPlayer();
  p.StreetFightsLeft = 0;
  Store({p});
  auto t = Enter();
  t->Send("a");
  ASSERT_TRUE(t->WaitFor("Nobody seems to be interested.  Perhaps you should try again tomorrow."));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Saved().StreetFightsLeft), 0);
}

TEST_F(City, ADepositTypedWithLeadingZeros) {
  Store({TestPlayer()});
  auto t = Enter();
  t->Send("u");
  ASSERT_TRUE(t->WaitFor("Credits you're carrying: 100"));
  ASSERT_TRUE(t->WaitFor("Select A Transaction :"));
  t->Send("d");
  ASSERT_TRUE(t->WaitFor("for all of it :"));
  t->Type("007\r");
  ASSERT_TRUE(t->WaitFor("You deposit 007 credits into your account."));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Credits in your account: 7"));
  EXPECT_TRUE(t->WaitFor("Credits you're carrying: 93"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Saved().Credits), 93);
  EXPECT_EQ(static_cast<int>(Saved().BankCredits), 7);
}

TEST_F(City, HealingByParts) {
  PlayerRecord p = TestPlayer();
  p.HitPoints = 20;
  p.Credits = 29;
  Store({p});
  auto t = Enter();
  t->Send("m");
  ASSERT_TRUE(t->WaitFor("Current Hitpoints : 20"));
  t->Send("h");
  ASSERT_TRUE(
      t->WaitFor("  It looks like you do not have enough money for the treatment.  Maybe you"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  t->Send("p");
  ASSERT_TRUE(t->WaitFor("You are down by 30\""));
  t->Type("29\r");
  ASSERT_TRUE(t->WaitFor("\"Now, try to get in more fights.  It keeps us in business.\""));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Current Hitpoints : 49"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(static_cast<int>(Saved().HitPoints), 49);
  EXPECT_EQ(static_cast<int>(Saved().Credits), 0);
}

TEST_F(City, WeaponsWorldRefusesTooFewCreditsAndBuysBackForHalf) {
  PlayerRecord p = TestPlayer();
  p.Credits = 44;  // the first weapon of the catalogue costs 45
  Store({p});
  auto t = Enter();
  t->Send("w");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  t->Send("b");
  ASSERT_TRUE(t->WaitFor("Buy Which Weapon? (0 Quits) :"));
  EXPECT_EQ(t->Row(1), "Weapon Name                  Min Damage    Max Damage     Cost");
  EXPECT_EQ(t->TextAt(3, 1, 18), " 1. Plasteel Knife");
  EXPECT_EQ(t->TextAt(3, 30, 2), "5 ");
  EXPECT_EQ(t->TextAt(3, 44, 3), "15 ");
  EXPECT_EQ(t->TextAt(3, 59, 3), "45 ");
  t->Type("1\r");
  ASSERT_TRUE(t->WaitFor("  The clerk kindly points out that you do not have enough credits"));
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(Saved().Weapon.WeaponName.Str(), "None");
  EXPECT_EQ(static_cast<int>(Saved().Credits), 44);

  PlayerRecord armed = Saved();
  armed.Credits = 45;
  Store({armed});
  t = Enter();
  t->Send("wb");
  ASSERT_TRUE(t->WaitFor("Buy Which Weapon? (0 Quits) :"));
  t->Type("1\r");
  ASSERT_TRUE(t->WaitFor("heh, heh.  Thanks for the business pal.  Come back any time.\""));
  t->Send(" s");
  ASSERT_TRUE(t->WaitFor("The clerk offers you 22 credits."));
  ASSERT_TRUE(t->WaitFor("Sell your Plasteel Knife? [Y/N] :"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("The clerk transfers the credits to your account and takes your weapon."));
  t->Send(" q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(Saved().Weapon.WeaponName.Str(), "None");
  EXPECT_EQ(static_cast<int>(Saved().Credits), 22);
}

TEST_F(City, ArmourBoughtAndSoldBackRestoresClassTen) {
  PlayerRecord p = TestPlayer();
  p.Credits = 100000;
  Store({p});
  auto t = Enter();
  t->Send("kb");
  ASSERT_TRUE(t->WaitFor("Buy which set of armor? (0 Quits) :"));
  EXPECT_EQ(t->Row(1), "Armor Name                 Armor Class     Cost");
  const long cost = std::strtol(t->TextAt(3, 44, 10).c_str(), nullptr, 10);
  ASSERT_GT(cost, 0);
  t->Type("1\r");
  ASSERT_TRUE(t->WaitFor("leave me alone.  This is the worst job in the universe!\""));
  t->Send(" s");
  ASSERT_TRUE(t->WaitFor("The clerk offers you " + std::to_string(cost / 2) + " credits."));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("upon amount of credits into your account."));
  t->Send(" q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(Saved().Armor.ArmorName.Str(), "None");
  EXPECT_EQ(static_cast<int>(Saved().Armor.ArmorClass), 10);
  EXPECT_EQ(static_cast<long>(Saved().Credits), 100000 - cost + cost / 2);
}

TEST_F(City, AdvancingExactlyAtOneThousandAndALoknarAtLevelSix) {
  struct Case {
    int Level, Experience, Vitality;
    int LevelAfter, MaxAfter, Loknars;
  } cases[] = {{1, 1000, 15, 2, 80, 0}, {5, 9000, 18, 6, 90, 1}};
  for (const auto& c : cases) {
    PlayerRecord p = TestPlayer();
    p.Level = static_cast<std::uint8_t>(c.Level);
    p.Experience = c.Experience;
    p.Vitality = static_cast<std::uint8_t>(c.Vitality);
    Store({p});
    auto t = Enter();
    t->Send("g");
    ASSERT_TRUE(t->WaitFor("Your Command :"));
    t->Send("r");
    ASSERT_TRUE(t->WaitFor("You advance to level " + std::to_string(c.LevelAfter) + "."));
    EXPECT_EQ(
        t->Screen().find("For your hard work, you are awarded one Loknar.") != std::string::npos,
        c.Loknars == 1);
    t->Send(" q");
    ASSERT_TRUE(t->WaitFor("Your Command :"));
    Quit(*t);
    EXPECT_EQ(Saved().Level, c.LevelAfter);
    EXPECT_EQ(static_cast<int>(Saved().MaxHitPoints), c.MaxAfter);
    EXPECT_EQ(Saved().Loknars, c.Loknars);
    EXPECT_NE(dir.Read("log.dat").find("15 !Annie advances a level."), std::string::npos);
  }
}

TEST_F(City, AResetKeepsTheRecordNumberAndThePageSlot) {
  PlayerRecord p = TestPlayer();
  p.Level = 7;
  p.Experience = 17000;
  p.Credits = 5000;
  Store({Stranger(1), Stranger(2), p});
  auto t = Enter();
  const PlayerRecord before = Saved(2);
  ASSERT_EQ(before.Online, 1);
  ASSERT_GT(before.PageCode, 0);
  t->Send("g!");
  ASSERT_TRUE(t->WaitFor("Are you sure you want to reset? [Y/N] :"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("Are you REALLY sure you want to reset? [Y/N] :"));
  t->Send("y");
  ASSERT_TRUE(t->WaitFor("Are you REALLY, REALLY sure you want to reset? [Y/N] :"));
  t->Send("y");
  Create(*t, "Phoenix", 'M', 'K');
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  // Saved at once, on the same record, with the same slot.
  const auto players = Players();
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[2].Alias.Str(), "Phoenix");
  EXPECT_EQ(players[2].Race, 'K');
  EXPECT_EQ(players[2].Level, 1);
  EXPECT_EQ(static_cast<int>(players[2].Experience), 0);
  EXPECT_EQ(players[2].PageCode, before.PageCode);
  EXPECT_EQ(players[0].Alias.Str(), "Other1");
  EXPECT_EQ(SlotsTaken(), 1);
  t->Send("q");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
  EXPECT_EQ(Players().size(), 3u);
  EXPECT_EQ(SlotsTaken(), 0);
}

TEST_F(City, TheStatusScreenPutsEachValueInItsPlace) {
  PlayerRecord p = TestPlayer();
  p.Race = 'V';
  p.Credits = 1234;
  p.BankCredits = 56789;
  p.Experience = 4321;
  p.Wins = 7;
  p.Losses = 3;
  p.Loknars = 2;
  p.Strength = 16;
  p.Agility = 18;
  Store({p});
  auto t = Enter();
  t->Send("y");
  ASSERT_TRUE(t->WaitForAt(23, 1, "[PAUSE]"));
  struct Spot {
    int Row, Column;
    std::string Value;
  } spots[] = {{2, 18, "Annie"},  {5, 13, "50"},    {5, 52, "50"},    {6, 13, "16"},
               {7, 13, "18"},     {9, 13, "None"},  {9, 52, "None"},  {10, 13, "1234"},
               {10, 52, "56789"}, {11, 13, "F"},    {11, 52, "4321"}, {12, 13, "7"},
               {12, 52, "3"},     {13, 13, "1"},    {13, 52, "2"},    {15, 21, "Vulcan"},
               {16, 21, "None"},  {17, 21, "None"}, {19, 21, "15"},   {20, 21, "5"},
               {21, 21, "3"}};
  for (const Spot& s : spots) {
    EXPECT_EQ(t->TextAt(s.Row, s.Column, static_cast<int>(s.Value.size())), s.Value)
        << "row " << s.Row << " column " << s.Column << "\n"
        << t->Screen();
  }
  t->Send(" ");
  ASSERT_TRUE(t->WaitFor("Your Command :"));
  Quit(*t);
}

}  // namespace
}  // namespace gametest
