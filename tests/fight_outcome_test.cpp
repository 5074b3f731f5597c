// A fight's outcome is stored the moment it is decided. Every ending of a fight against another
// player (and the last fight) is played in the real game; the caller hangs up, or the node is
// killed, at each pause and question that follows the deciding blow, and both records, the
// message base, the news and the heroes' list must then read exactly as after the run that went
// through to the menu.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/harness/game.h"

namespace gametest {
namespace {

using namespace std::chrono_literals;
using skarn::testing::TestPlayer;

// Ann Lee is the caller; Bob Kay the other player, away from the game.
PlayerRecord Attacker() {
  PlayerRecord p = TestPlayer();
  p.Credits = 250;
  p.Experience = 500;
  return p;
}

PlayerRecord Defender() {
  PlayerRecord p = TestPlayer({.First = "Bob", .Last = "Kay", .Alias = "Bob", .Sex = 'M'});
  p.Credits = 300;
  p.Experience = 750;
  return p;
}

void Armed(PlayerRecord& p) {
  p.Level = 21;
  p.Strength = 18;
  p.Weapon.WeaponName.Set("Test Cannon");
  p.Weapon.WeaponDamage = 200;
  p.Weapon.WeaponMultiplier = 1;
}

// Aboard in orbit around planet 1.
void InOrbit(PlayerRecord& p, const std::string& shipName) {
  p.HasShip = p.InStarship = 1;
  p.Ship.Orbiting = 1;
  p.Ship.ShipName.Set(shipName);
  p.Ship.ShipModel.Set("Cruiser");
  p.Ship.ShipClass = 'C';
  p.Ship.ShipSpeed = 1;
}

// A wait for the caller after the deciding blow, and the key that answers it.
struct Stop {
  std::string Text;
  std::string Key;
};

// One way a fight ends.
struct Ending {
  std::string Name;
  std::vector<PlayerRecord> Players;  // users.dat before: Ann, then Bob where there is one
  // From the main menu (or the bridge) to the fight, and rounds until the deciding one; where
  // in the caller's output that round began.
  std::function<std::size_t(Terminal&)> Play;
  std::vector<Stop> After;  // every wait from the deciding blow to the menu
  std::string Back;         // the menu that follows
  // What the uninterrupted run stores, so that the comparison is with a real outcome.
  std::function<void(const std::vector<PlayerRecord>&, const std::string& news)> Check;
};

void Wait(Terminal& t, std::string_view text, std::chrono::milliseconds timeout = 10s) {
  ASSERT_TRUE(t.WaitFor(text, timeout)) << text << "\n" << t.Screen();
}

// Sends `key` round after round (passing each round's pause) until the round's output holds
// one of `decisive`. Where in the output the deciding round began.
std::size_t RoundsUntil(Terminal& t, const std::string& key,
                        const std::vector<std::string>& decisive, bool roundPause = true) {
  for (int round = 0; round < 60; ++round) {
    const std::size_t from = t.RawOutput().size();
    t.Send(key);
    const auto seen = t.WaitForAnyRaw({roundPause ? "[PAUSE]" : "R, X, ?", decisive[0],
                                       decisive.size() > 1 ? decisive[1] : decisive[0]},
                                      10s, from);
    EXPECT_TRUE(seen.has_value()) << t.Screen();
    t.PumpFor(50ms);
    const std::string_view since = std::string_view(t.RawOutput()).substr(from);
    for (const std::string& d : decisive)
      if (since.find(d) != std::string_view::npos) return from;
    if (roundPause) t.Send(" ");
  }
  ADD_FAILURE() << "the fight was never decided\n" << t.Screen();
  return t.RawOutput().size();
}

// Sends the key of the deciding shot; where its output begins.
std::size_t Shot(Terminal& t, const std::string& key) {
  const std::size_t from = t.RawOutput().size();
  t.Send(key);
  return from;
}

void IntoTheAttackRoom(Terminal& t) {
  t.Send("b");
  Wait(t, "[A] The attack room");
  t.Send("a");
  Wait(t, "[A] Attack a player");
  t.Send("a");
  Wait(t, "Enter the name or partial name of the player to attack :");
  t.Type("bob\r");
  Wait(t, "Do you mean BOB?");
  t.Send("y");
  Wait(t, "[X] Expert Toggle");
}

void RedAlertOnStarhawk(Terminal& t) {
  Wait(t, "Main Bridge");
  t.Send("r");
  Wait(t, "Enter the name or partial name of the ship you wish to attack.");
  t.Type("star\r");
  Wait(t, "Do you mean Starhawk?");
  t.Send("y");
  Wait(t, "All hands to battle stations!");
  t.Send(" ");
  Wait(t, "Battle Command :");
}

std::vector<Ending> Endings() {
  std::vector<Ending> endings;
  const std::vector<std::string> annHits = {"you knock your opponent for"};
  {
    Ending e;
    e.Name = "BarAttackWon";
    PlayerRecord ann = Attacker();
    Armed(ann);
    PlayerRecord bob = Defender();
    bob.MaxHitPoints = 10;
    e.Players = {ann, bob};
    e.Play = [=](Terminal& t) {
      IntoTheAttackRoom(t);
      return RoundsUntil(t, "u", annHits);
    };
    e.After = {{"[PAUSE]", " "}, {" experience points.", " "}};
    e.Back = "Back to the bar";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(static_cast<int>(p[0].Credits), 550);
      EXPECT_EQ(static_cast<int>(p[0].Experience), 530);
      EXPECT_EQ(p[0].Wins, 1);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 0);
      EXPECT_EQ(p[1].Losses, 1);
      EXPECT_TRUE(p[1].KnockedOut);
      EXPECT_NE(news.find("15 !Annie defeats Bob in combat."), std::string::npos);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "BarAttackLost";
    PlayerRecord ann = Attacker();
    ann.HitPoints = 1;
    PlayerRecord bob = Defender();
    Armed(bob);
    bob.MaxHitPoints = 900;
    e.Players = {ann, bob};
    e.Play = [=](Terminal& t) {
      IntoTheAttackRoom(t);
      return RoundsUntil(t, "p",
                         {"smacks you squarely", "kicked in the head", ", your opponent does ",
                          "nailed by your opponent"});
    };
    e.After = {{"[PAUSE]", " "},
               {"You lie bleeding on the floor.", " "},
               {"You notice your opponent took all the credits you were carrying.", " "}};
    e.Back = "Back to the bar";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(static_cast<int>(p[0].Credits), 0);
      EXPECT_EQ(p[0].Losses, 1);
      EXPECT_EQ(p[0].HitPoints, 1);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 550);
      EXPECT_EQ(static_cast<int>(p[1].Experience), 770);
      EXPECT_EQ(p[1].Wins, 1);
      EXPECT_NE(news.find("15 !Annie attacks Bob and fails."), std::string::npos);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "BarAttackFled";
    PlayerRecord ann = Attacker();
    ann.Dexterity = 18;
    PlayerRecord bob = Defender();
    bob.MaxHitPoints = 900;
    e.Players = {ann, bob};
    e.Play = [=](Terminal& t) {
      IntoTheAttackRoom(t);
      return RoundsUntil(t, "r", {"You have run away from a battle."});
    };
    e.After = {{"[PAUSE]", " "}};
    e.Back = "Back to the bar";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(p[0].PlayerFightsLeft, 2);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 300);
      EXPECT_NE(news.find("15 !Annie runs from Bob in combat."), std::string::npos);
    };
    endings.push_back(e);
  }
  // Ann's turbolasers sink the unarmed Starhawk with the first shot.
  PlayerRecord captain = Attacker();
  InOrbit(captain, "Wanderer");
  captain.Ship.HasTurbolasers = 1;
  captain.Ship.ShieldPoints = 500;
  PlayerRecord starhawk = Defender();
  InOrbit(starhawk, "Starhawk");
  starhawk.Ship.ShieldPoints = 50;
  {
    Ending e;
    e.Name = "ShipAttackWon";
    // A torpedo this time, which the attacker's record must count.
    PlayerRecord ann = captain;
    ann.Ship.Torpedoes = 3;
    PlayerRecord bob = starhawk;
    bob.Ship.ShieldPoints = 40;
    e.Players = {ann, bob};
    e.Play = [](Terminal& t) {
      RedAlertOnStarhawk(t);
      return Shot(t, "t");
    };
    e.After = {{"[PAUSE]", " "}, {"Do you wish to board the enemy ship?", "n"}};
    e.Back = "Main Bridge";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(p[0].Ship.Torpedoes, 2);
      EXPECT_TRUE(p[1].KnockedOut);
      EXPECT_EQ(p[1].Ship.ShieldPoints, 0);
      EXPECT_NE(news.find("14 !Annie beats Bob in ship combat."), std::string::npos);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "ShipBoardedAndWon";
    PlayerRecord ann = captain;
    Armed(ann);
    PlayerRecord bob = starhawk;
    bob.MaxHitPoints = 10;
    e.Players = {ann, bob};
    e.Play = [=](Terminal& t) {
      RedAlertOnStarhawk(t);
      t.Send("l");
      Wait(t, "[PAUSE]");
      t.Send(" ");
      Wait(t, "Do you wish to board the enemy ship?");
      t.Send("y");
      Wait(t, "[X] Expert Toggle");
      return RoundsUntil(t, "u", annHits);
    };
    e.After = {{"[PAUSE]", " "}, {" experience points.", " "}};
    e.Back = "Main Bridge";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(static_cast<int>(p[0].Credits), 550);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 0);
      EXPECT_EQ(p[1].Losses, 1);
      EXPECT_NE(news.find("15 !Annie defeats Bob in combat."), std::string::npos);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "ShipAttackLost";
    PlayerRecord ann = Attacker();
    InOrbit(ann, "Wanderer");
    ann.Ship.HasLaserCannons = 1;
    ann.Ship.ShieldPoints = 1;
    PlayerRecord bob = starhawk;
    bob.Ship.HasTurbolasers = 1;
    bob.Ship.ShieldPoints = 5000;
    e.Players = {ann, bob};
    e.Play = [](Terminal& t) {
      RedAlertOnStarhawk(t);
      return Shot(t, "l");
    };
    e.After = {{"searching for any available credits to rob.", " "}, {"You lose ", " "}};
    e.Back = "Main Bridge";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_EQ(static_cast<int>(p[0].Credits), 0);
      EXPECT_FALSE(p[0].KnockedOut);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 550);
      EXPECT_NE(news.find("14 !Annie is defeated in ship combat by Bob."), std::string::npos);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "ShipAttackSurrendered";
    PlayerRecord ann = Attacker();
    InOrbit(ann, "Wanderer");
    ann.Ship.ShieldPoints = 500;
    PlayerRecord bob = starhawk;
    bob.Ship.ShieldPoints = 5000;
    e.Players = {ann, bob};
    e.Play = [](Terminal& t) {
      RedAlertOnStarhawk(t);
      t.Send("s");
      Wait(t, "Are you sure you want to surrender to this bozo?");
      return Shot(t, "y");
    };
    e.After = {{"This has got to be one of your lowest moments.", " "}};
    e.Back = "Main Bridge";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string&) {
      EXPECT_EQ(static_cast<int>(p[0].Credits), 0);
      EXPECT_EQ(static_cast<int>(p[1].Credits), 550);
    };
    endings.push_back(e);
  }
  {
    Ending e;
    e.Name = "LordKnullBeaten";
    PlayerRecord hero = Attacker();
    hero.Level = 21;
    hero.Strength = hero.Dexterity = hero.Agility = 18;
    hero.MaxHitPoints = hero.HitPoints = 3;
    hero.ExpertMode = 1;
    hero.Planet = 20;
    for (int k = 1; k <= 21; ++k) hero.KnownPlanet(k) = 1;
    InOrbit(hero, "Dawnbreaker");
    hero.Ship.HasCloak = hero.Ship.Cloaked = 1;  // no raider on the way
    hero.Ship.HasWaveMotionGun = 1;
    hero.Ship.ShieldPoints = 5000;
    hero.JumpsLeft = 3;
    e.Players = {hero};
    e.Play = [](Terminal& t) {
      Wait(t, "Main Bridge");
      t.Send("w");
      Wait(t, "Warp to which planet, or 0 to quit :");
      t.Type("21\r");
      Wait(t, "Prepare to engage.... The Skarnoth", 15s);
      t.Send(" ");
      Wait(t, "Hit a key to begin the sequence.");
      t.Send(" ");
      EXPECT_TRUE(t.WaitForRaw("1 0 ", 10s));
      t.Send("x");
      Wait(t, "YOU NAILED IT!!!  THE DEFENSE SHIELD IS DOWN!!");
      t.Send(" ");
      EXPECT_TRUE(t.WaitForAt(24, 1, "[PAUSE]"));  // under win.dat
      t.Send(" ");
      Wait(t, "got this far and blew it here!");
      t.Send(" ");
      Wait(t, "R, X, ?");
      return RoundsUntil(t, "p", {"BLACK RAGE!!"}, false);
    };
    e.After = {
        {"You are a true hero!", " "}, {" experience points.", " "}, {" CONGRATULATIONS!! ", " "}};
    e.Back = "Main Bridge";
    e.Check = [](const std::vector<PlayerRecord>& p, const std::string& news) {
      EXPECT_TRUE(p[0].WonGame);
      EXPECT_EQ(p[0].Planet, 1);
      EXPECT_EQ(static_cast<int>(p[0].Credits), 5000250);
      EXPECT_EQ(static_cast<int>(p[0].JumpsLeft), 2);
      EXPECT_NE(news.find("13 !Annie defeats Lord Knull!"), std::string::npos);
    };
    endings.push_back(e);
  }
  return endings;
}

// How the run is cut at the chosen wait: the terminal hangs up (SIGHUP), the caller's telnet
// socket closes, or the node is killed.
enum class Cut { HangUp, LineClosed, Kill };

struct Case {
  std::size_t Ending;
  Cut How;
  std::size_t At;  // the wait after the deciding blow; one past the last: the menu that follows
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::vector<Ending> endings = Endings();
  for (std::size_t e = 0; e < endings.size(); ++e) {
    for (std::size_t at = 0; at < endings[e].After.size(); ++at)
      for (Cut how : {Cut::HangUp, Cut::LineClosed, Cut::Kill}) cases.push_back({e, how, at});
    // Killed back at the menu: the caller's own result must not wait for his next save.
    cases.push_back({e, Cut::Kill, endings[e].After.size()});
  }
  return cases;
}

// What a fight leaves behind: the fields of both records it can change, every message, the news
// and the heroes' list.
struct Stored {
  std::vector<std::vector<long>> Records;
  std::map<std::string, std::string> Messages;
  std::string News;
  std::string Heroes;

  bool operator==(const Stored&) const = default;
};

std::vector<long> Fields(const PlayerRecord& p) {
  return {p.Credits,    p.Experience,        p.Wins,           p.Losses,       p.KnockedOut,
          p.HitPoints,  p.PlayerFightsLeft,  p.WonGame,        p.Planet,       p.JumpsLeft,
          p.InStarship, p.Ship.ShieldPoints, p.Ship.Torpedoes, p.Ship.Orbiting};
}

class FightOutcome : public GameTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    dir.Write("misc.dat", "2026\r\n12\r\n22\r\n");
  }

  std::unique_ptr<Terminal> Enter(const std::string& name, int node, const char* now) {
    auto t = Caller(name, node, "", {{"SKARNOTH_NOW", now}});
    PassTitle(*t);
    return t;
  }

  // Ann on node 1 over a telnet socket the BBS hands down.
  std::unique_ptr<Terminal> EnterBySocket() {
    dir.Write("node1/DOOR32.SYS", Door32("Ann Lee", 1, 60, 1, /*commType=*/2, /*handle=*/5));
    Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (dir.path() / "node1").string()};
    l.Cwd = dir.path();
    l.Env = {{"SKARNOTH_SEED", "7"}, {"SKARNOTH_NOW", "2026-12-22T13:40:00"}};
    l.InheritSocketAt = 5;
    l.Cp437 = true;
    auto t = Terminal::Start(l);
    PassTitle(*t);
    return t;
  }

  // The login as far as the first menu: the main menu, or the bridge for a captain in orbit.
  // Each run starts from the same files.
  std::unique_ptr<Terminal> Attack(const Ending& e, bool bySocket = false) {
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = f.path().filename().string();
      if (name.ends_with(".msg") || name == "messages.dat" || name == "heros.dat" ||
          name == "log.dat")
        std::filesystem::remove(f.path());
    }
    skarn::testing::StorePlayers(dir.path(), e.Players);
    auto t = bySocket ? EnterBySocket() : Enter("Ann Lee", 1, "2026-12-22T13:40:00");
    ToMainMenu(*t);
    return t;
  }

  Stored Read() const {
    Stored s;
    for (const PlayerRecord& p : Players()) s.Records.push_back(Fields(p));
    for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = f.path().filename().string();
      if (name.ends_with(".msg") || name == "messages.dat") s.Messages[name] = dir.Read(name);
    }
    s.News = dir.Read("log.dat");
    if (dir.Exists("heros.dat")) s.Heroes = dir.Read("heros.dat");
    return s;
  }

  // Plays the ending; at wait `cutAt` (none: through to the menu, which is then left by a
  // hang-up) the line is dropped or the node killed. What is stored afterwards.
  Stored Run(const Ending& e, std::optional<std::size_t> cutAt, Cut how) {
    auto t = Attack(e, cutAt && how == Cut::LineClosed);
    std::size_t from = e.Play(*t);
    for (std::size_t i = 0; i < e.After.size(); ++i) {
      const Stop& stop = e.After[i];
      EXPECT_TRUE(t->WaitForRaw(stop.Text, 10s, from)) << e.Name << " wait " << i << "\n"
                                                       << t->Screen();
      if (cutAt == i) break;
      from = t->RawOutput().size();
      t->Send(stop.Key);
    }
    if (!cutAt || *cutAt == e.After.size()) {
      EXPECT_TRUE(t->WaitForRaw(e.Back, 10s, from)) << t->Screen();
    }
    if (cutAt && how == Cut::Kill) {
      ::kill(t->Pid(), SIGKILL);
    } else {
      t->HangUp();
    }
    EXPECT_TRUE(t->WaitExitUnread().has_value());
    return Read();
  }
};

TEST_P(FightOutcome, ACutAfterTheDecidingBlowChangesNothing) {
  const Case c = GetParam();
  const Ending e = Endings()[c.Ending];
  const Stored whole = Run(e, std::nullopt, Cut::HangUp);
  {
    std::vector<PlayerRecord> players = Players();
    ASSERT_EQ(players.size(), e.Players.size());
    e.Check(players, whole.News);
  }
  // The same game again from the same start, cut at the chosen wait.
  const Stored cut = Run(e, c.At, c.How);
  EXPECT_EQ(cut.Records, whole.Records);
  EXPECT_EQ(cut.Messages, whole.Messages);
  EXPECT_EQ(cut.News, whole.News);
  EXPECT_EQ(cut.Heroes, whole.Heroes);
}

INSTANTIATE_TEST_SUITE_P(Endings, FightOutcome, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& c) {
                           const Ending e = Endings()[c.param.Ending];
                           if (c.param.At == e.After.size()) return e.Name + "KilledAtTheMenu";
                           const char* how = c.param.How == Cut::Kill         ? "KilledAtWait"
                                             : c.param.How == Cut::LineClosed ? "LineClosedAtWait"
                                                                              : "HungUpAtWait";
                           return e.Name + how + std::to_string(c.param.At);
                         });

// The defender comes in while the attacker still sits at the pause after the killing blow: the
// outcome is stored, so the login goes on at once with the beaten record, and nothing the
// attacker does afterwards writes over it.
TEST_F(FightOutcome, ADefenderArrivingAfterTheDecidingBlowIsLetIn) {
  const Ending e = Endings()[0];
  auto a = Attack(e);
  ASSERT_TRUE(a->WaitForRaw("[PAUSE]", 10s, e.Play(*a)));
  auto b = Enter("Bob Kay", 2, "2026-12-22T13:41:00");
  ASSERT_TRUE(b->WaitFor("ontinue? [T/Y/C] :")) << b->Screen();
  EXPECT_FALSE(b->CallerView().Contains("Another player is fighting your character right now."));
  b->Send("c");
  ASSERT_TRUE(b->WaitFor("Fighters Currently Online"));
  // Bob plays on from the beaten record.
  std::vector<PlayerRecord> players = Players();
  EXPECT_EQ(static_cast<int>(players.at(1).Credits), 0);
  EXPECT_EQ(players.at(1).Losses, 1);
  EXPECT_FALSE(players.at(1).KnockedOut);
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("You won 300 credits."));
  a->Send(" ");
  ASSERT_TRUE(a->WaitFor("[A] Attack a player"));
  a->HangUp();
  ASSERT_TRUE(a->WaitExitUnread().has_value());
  players = Players();
  EXPECT_EQ(static_cast<int>(players.at(0).Credits), 550);
  EXPECT_EQ(static_cast<int>(players.at(1).Credits), 0);
  EXPECT_EQ(players.at(1).Losses, 1);
  EXPECT_FALSE(players.at(1).KnockedOut);
  b->HangUp();
  ASSERT_TRUE(b->WaitExitUnread().has_value());
}

}  // namespace
}  // namespace gametest
