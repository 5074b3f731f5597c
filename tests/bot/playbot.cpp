// The play-through bot: one character of one race, played day after day through the real game
// under a pseudo-terminal, read through the terminal emulator. It fights, heals, shops, banks,
// advances, buys coordinates, a ship and its guns, warps on and at last faces the fortress.
//
//   playbot --race H [--days 120] [--seed 7] [--expect-level N]
//
// Every wait has a timeout; a run that stalls ends with exit status 2, a message and the last
// screen. The figures go to standard output: one "day" line per game day, then "level" lines
// (the day each level was reached), then one "result" line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace {

using harness::Terminal;
using namespace std::chrono_literals;

struct Stall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the status screen shows.
struct Status {
  long HitPoints = 0, MaxHitPoints = 0, Credits = 0, Bank = 0, Experience = 0;
  int Level = 1, FightsLeft = 0, JumpsLeft = 0;
  std::string Weapon, Armour, ShipModel;
};

struct Weapon {
  std::string Name;
  int Step = 0, Most = 0;
  long Cost = 0;
  double Mean() const { return Step * Most / 2.0 + Step / 2.0; }
};
struct Armour {
  std::string Name;
  int Class = 10;
  long Cost = 0;
};

// The shipyard's classes, cheapest first, and what the bot fits on each from items.dat: the best
// gun the class carries, and from class D the phasers and frequency adjuster that beat the Borg.
struct ShipClass {
  char Class;
  long Cost;
  std::vector<int> Items;
  long ItemCost;
};
const ShipClass kShips[] = {{'A', 500, {4}, 450},
                            {'B', 1500, {4}, 450},
                            {'C', 4000, {4}, 450},
                            {'D', 8000, {8, 6}, 8000},
                            {'E', 16000, {9, 8, 6}, 18000},
                            {'F', 30000, {9, 8, 6}, 18000},
                            {'G', 50000, {10, 8, 6}, 48000},
                            {'H', 80000, {11, 8, 6}, 108000}};

long Need(int level) { return static_cast<long>(level + 1) * (level + 1) * 250; }

long Number(const std::string& text) {
  long n = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      any = true;
    } else if (any) {
      break;
    }
  }
  return n;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

std::string Date(int day) {
  using namespace std::chrono;
  const year_month_day d{sys_days{2027y / January / 1} + days{day}};
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT20:00:00", static_cast<int>(d.year()),
                static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
  return out;
}

class Bot {
 public:
  Bot(char race, int seed) : race_(race), seed_(seed) {
    if (!harness::BuildGameDir(dir_.path())) throw std::runtime_error("no game directory");
    dir_.Write("zyr.ctl", "BBSTYPE DOOR32\r\nBBSNAME Bot BBS\r\nINACTIVITY 0\r\n");
    dir_.Write(
        "node1/DOOR32.SYS",
        "0\r\n0\r\n38400\r\nBot BBS\r\n1\r\nBot Player\r\nhandle\r\n100\r\n600\r\n1\r\n1\r\n");
  }

  // Plays one game day; false once the game is won.
  bool PlayDay(int day) {
    day_ = day;
    Start();
    Login();
    RunDay();
    Quit();
    return !won_;
  }

  bool Won() const { return won_; }
  int Deaths() const { return deaths_; }
  const std::map<int, int>& LevelDays() const { return levelDay_; }
  const Status& Last() const { return st_; }
  int Planet() const { return planet_; }
  std::string LastScreen() const { return t_ ? t_->CallerView().Dump() : std::string(); }
  // The end of the game's output as text, for a stall's report.
  std::string LastText() const {
    return plain_.substr(plain_.size() > 2000 ? plain_.size() - 2000 : 0);
  }

 private:
  void Start() {
    harness::Launch l;
    l.Argv = {harness::Bin("skarnoth").string(), "/N1", "/P" + (dir_.path() / "node1").string()};
    l.Cwd = dir_.path();
    l.Cp437 = true;
    l.Env = {{"SKARNOTH_SEED", std::to_string(seed_ + day_)}, {"SKARNOTH_NOW", Date(day_)}};
    t_ = Terminal::Start(l);
    dayEnds_ = std::chrono::steady_clock::now() + 10min;
    at_ = seen_ = 0;
    plain_.clear();
  }

  void Send(const std::string& keys) { t_->Send(keys); }

  // The caller's output as plain text: escape sequences left out, so that a prompt written in
  // several colours reads as one string.
  void Refresh() {
    const std::string& raw = t_->RawOutput();
    while (seen_ < raw.size()) {
      const char c = raw[seen_];
      if (c != '\x1b') {
        plain_.push_back(c);
        ++seen_;
        continue;
      }
      if (seen_ + 1 >= raw.size()) return;  // the rest of the sequence is still on its way
      if (raw[seen_ + 1] != '[') {
        seen_ += 2;
        continue;
      }
      size_t end = seen_ + 2;
      while (end < raw.size() && !(raw[end] >= '@' && raw[end] <= '~')) ++end;
      if (end >= raw.size()) return;
      seen_ = end + 1;
    }
  }

  // Waits for one of `texts` after what was read so far and reads past it; the one that begins
  // first wins (the earlier in the list on a tie).
  size_t ExpectAny(const std::vector<std::string>& texts, std::chrono::milliseconds timeout = 20s) {
    std::optional<std::pair<size_t, size_t>> first;
    auto found = [&] {
      Refresh();
      first.reset();
      for (size_t i = 0; i < texts.size(); ++i) {
        const size_t pos = plain_.find(texts[i], at_);
        if (pos != std::string::npos && (!first || pos < first->second)) first = {i, pos};
      }
      return first.has_value();
    };
    if (std::chrono::steady_clock::now() > dayEnds_)
      throw Stall("day " + std::to_string(day_) + ": the day took more than ten minutes");
    if (!t_->WaitForCondition(found, timeout)) {
      std::string wanted;
      for (const auto& s : texts) wanted += " \"" + s + "\"";
      throw Stall("day " + std::to_string(day_) + ": waited for" + wanted);
    }
    at_ = first->second + texts[first->first].size();
    return first->first;
  }
  void Expect(const std::string& text, std::chrono::milliseconds timeout = 20s) {
    ExpectAny(std::vector<std::string>{text}, timeout);
  }
  void Key(const std::string& keys, const std::string& then) {
    Send(keys);
    Expect(then);
  }

  // Plays through whatever comes (fights, pauses, space battles, the fortress) until one of
  // `targets` arrives at a point where the game waits; returns its index.
  size_t Until(const std::vector<std::string>& targets, std::chrono::milliseconds timeout = 60s) {
    static const std::vector<std::string> kEvents = {"Opponent HitPoints",
                                                     "Your Command : ",
                                                     "[PAUSE]",
                                                     "Battle Command : ",
                                                     "board the enemy ship?",
                                                     "THE BORG!",
                                                     "You won ",
                                                     "your head hung low.",
                                                     "crawl pathetically",
                                                     "Hit a key to begin the sequence.",
                                                     "1 0 ",
                                                     "CONGRATULATIONS!!",
                                                     "Accept? ",
                                                     "Hit any key to engage.",
                                                     "[Y/N]"};
    std::vector<std::string> all = targets;
    all.insert(all.end(), kEvents.begin(), kEvents.end());
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) throw Stall("day " + std::to_string(day_) + ": no way through");
      const size_t i = ExpectAny(all, left);
      if (i < targets.size() && !(combat_ && all[i] == "Your Command : ")) return i;
      const std::string& e = all[i];
      if (e == "Opponent HitPoints") {
        combat_ = true;
      } else if (e == "Your Command : ") {
        if (!combat_) throw Stall("day " + std::to_string(day_) + ": an unexpected menu");
        CombatKey();
      } else if (e == "[PAUSE]") {
        // The Borg's picture waits for one more key after the pause before it.
        Send(borg_ ? "  " : " ");
        borg_ = false;
      } else if (e == "Battle Command : ") {
        BattleKey();
      } else if (e == "board the enemy ship?") {
        Send("n");
      } else if (e == "THE BORG!") {
        borg_ = true;
        borgFight_ = true;
      } else if (e == "You won ") {
        combat_ = false;
      } else if (e == "your head hung low." || e == "crawl pathetically") {
        combat_ = false;
        ++deaths_;
      } else if (e == "1 0 ") {
        Send("f");  // the WaveMotion Gun at zero
      } else if (e == "Hit any key to engage.") {
        Send(" ");
      } else if (e == "Hit a key to begin the sequence.") {
      } else if (e == "CONGRATULATIONS!!") {
        won_ = true;
      } else if (e == "Accept? " || e == "[Y/N]") {
        Send("n");  // any question the plan did not expect is declined
      }
    }
  }

  void CombatKey() {
    // The latest menu is the lowest "[P] Punch Opponent" on the screen.
    int menu = 0;
    for (int r = 1; r <= 25; ++r)
      if (t_->Row(r).rfind("[P] Punch Opponent", 0) == 0) menu = r;
    bool special = false;
    long theirs = 0;
    for (int r = std::max(menu, 1); r <= 25; ++r) {
      const std::string row = t_->Row(r);
      if (row.rfind("[S] ", 0) == 0) special = true;
      if (row.rfind("Opponent HitPoints", 0) == 0) theirs = Number(row.substr(row.find(':')));
    }
    combat_ = false;  // the next menu sets it again
    const double weapon = weapon_.Step ? weapon_.Mean() : 0;
    const double special_ = st_.Level * SpecialFactor() / 2.0;
    if (special && special_ >= weapon && static_cast<double>(theirs) > weapon) {
      Send("s");
    } else {
      Send(weapon_.Step ? "u" : "k");
    }
  }

  int SpecialFactor() const {
    switch (race_) {
      case 'K':
        return 20;
      case 'C':
        return 19;
      case 'F':
        return 25;
      default:
        return 17;
    }
  }

  void BattleKey() {
    int menu = 0;
    for (int r = 1; r <= 25; ++r)
      if (t_->Row(r).rfind("Battle Menu", 0) == 0) menu = r;
    std::string keys;
    for (int r = std::max(menu, 1); r <= 25; ++r) {
      const std::string row = t_->Row(r);
      if (row.size() > 3 && row[0] == '[' && row[2] == ']') keys += row[1];
    }
    auto has = [&](char k) { return keys.find(k) != std::string::npos; };
    std::string key = "q";
    if (borgFight_) {
      // Nobody runs from the Borg: phasers (with the adjuster they win), else any gun and the
      // assimilation that follows, else the surrender.
      key = "s";
      for (char k : std::string("PMLTA"))
        if (has(k)) {
          key = std::string(1, static_cast<char>(k - 'A' + 'a'));
          break;
        }
    } else {
      for (char k : std::string("MLPTA"))
        if (has(k)) {
          key = std::string(1, static_cast<char>(k - 'A' + 'a'));
          break;
        }
    }
    Send(key);
  }

  void Login() {
    Expect("[PAUSE]");
    Send(" ");
    Expect("Running On:");
    Send("c");
    const size_t first =
        ExpectAny({"Alias you wish to use :", "ontinue? [T/Y/C] :", "Main Bridge"});
    if (first == 0) {
      Create();
      Expect("ontinue? [T/Y/C] :");
    }
    if (first != 2) {
      Send("c");
      Until({"Your Command : "});
    } else {
      Until({"Your Command : "});
      LandAndLeave();
    }
  }

  void Create() {
    Send("Bot\r");
    Key("y", "What is the sex of this character");
    Key("m", "Are you sure this character is");
    Key("y", "Please choose :");
    Key(std::string(1, race_), "Are you sure you want to play a");
    Key("y", "Your character is all set");
    Send(" ");
  }

  void Quit() {
    Send("q");
    Expect("Are you sure you want to quit the game?");
    Send("y");
    if (!t_->WaitExit(30s)) throw Stall("day " + std::to_string(day_) + ": the game did not end");
    t_.reset();
  }

  void ReadStatus() {
    Send("y");
    Expect("[PAUSE]");
    auto at = [&](int col, int row, int len) { return Trim(t_->TextAt(row, col, len)); };
    st_.HitPoints = Number(at(13, 5, 10));
    st_.MaxHitPoints = Number(at(52, 5, 10));
    st_.Weapon = at(13, 9, 21);
    st_.Armour = at(52, 9, 21);
    st_.Credits = Number(at(13, 10, 12));
    st_.Bank = Number(at(52, 10, 12));
    st_.Experience = Number(at(52, 11, 12));
    st_.Level = static_cast<int>(Number(at(13, 13, 4)));
    st_.ShipModel = at(21, 17, 21);
    st_.FightsLeft = static_cast<int>(Number(at(21, 19, 6)));
    st_.JumpsLeft = static_cast<int>(Number(at(21, 20, 6)));
    Key(" ", "Your Command : ");
    if (!levelDay_.count(st_.Level)) levelDay_[st_.Level] = day_;
  }

  void RunDay() {
    travelled_ = false;
    ReadStatus();
    if (weapons_.empty()) ReadCatalogues();
    for (int step = 0;; ++step) {
      // Fifteen fights with their shopping and healing take some sixty steps.
      if (step > 300) throw Stall("day " + std::to_string(day_) + ": the day goes nowhere");
      if (st_.Level < 21 && st_.Experience >= Need(st_.Level)) {
        Advance();
        continue;
      }
      Shop();
      // Fights on a planet that has nothing left to teach only pay credits: move on first.
      if (planet_ < st_.Level && st_.JumpsLeft > 0 && !travelled_) {
        travelled_ = true;
        Travel();
        continue;
      }
      Heal();
      if (st_.FightsLeft <= 0) break;
      Fight();
      ReadStatus();
    }
    Travel();
    Deposit();
    ReadStatus();
    Report();
  }

  void ReadCatalogues() {
    Key("w", "Your Command : ");
    Key("l", "[PAUSE]");
    for (int r = 3; r <= 23; ++r) {
      const std::string row = t_->Row(r);
      if (row.size() < 60 || row[2] != '.') break;
      weapons_.push_back({Trim(row.substr(4, 25)), static_cast<int>(Number(row.substr(29, 6))), 0,
                          Number(row.substr(58))});
      weapons_.back().Most =
          static_cast<int>(Number(row.substr(43, 8))) / std::max(1, weapons_.back().Step);
    }
    Key(" ", "Your Command : ");
    Key("q", "Your Command : ");
    Key("k", "Your Command : ");
    Key("l", "[PAUSE]");
    for (int r = 3; r <= 23; ++r) {
      const std::string row = t_->Row(r);
      if (row.size() < 45 || row[2] != '.') break;
      const std::string cls = Trim(row.substr(27, 6));
      armour_.push_back(
          {Trim(row.substr(4, 23)), static_cast<int>(std::stol(cls)), Number(row.substr(43))});
    }
    Key(" ", "Your Command : ");
    Key("q", "Your Command : ");
  }

  void Advance() {
    Key("g", "Your Command : ");
    Key("r", "[PAUSE]");
    Send(" ");
    Expect("Your Command : ");
    Key("q", "Your Command : ");
    ReadStatus();
  }

  // What must stay in hand: healings, and the next ship and its gun while the ship lags.
  long Reserve() const {
    long keep = st_.MaxHitPoints * 2;
    if (planet_ < st_.Level && known_ <= planet_) keep += st_.Level * 100L;
    if (const ShipClass* next = NextShip()) keep += next->Cost + next->ItemCost + 600;
    return keep;
  }

  const ShipClass* NextShip() const {
    // The class wanted for this level: A from level 2, then one class about every third level,
    // H (with the WaveMotion Gun) at 21.
    if (st_.Level < 2) return nullptr;
    int want = st_.Level >= 21 ? 7 : std::min(6, (st_.Level - 2) / 3);
    if (shipClass_ >= want) return nullptr;
    return &kShips[shipClass_ + 1 > want ? want : shipClass_ + 1];
  }

  void Withdraw() {
    if (st_.Bank <= 0) return;
    Key("u", "Select A Transaction : ");
    Key("w", "for all of them : ");
    Send("!\r");
    Expect("[PAUSE]");
    Send(" ");
    Expect("Select A Transaction : ");
    Key("q", "Your Command : ");
    st_.Credits += st_.Bank;
    st_.Bank = 0;
  }

  void Deposit() {
    Key("u", "Select A Transaction : ");
    Key("d", "for all of it : ");
    Send("!\r");
    Expect("[PAUSE]");
    Send(" ");
    Expect("Select A Transaction : ");
    Key("q", "Your Command : ");
  }

  void Shop() {
    const Weapon* have = nullptr;
    for (const Weapon& w : weapons_)
      if (w.Name == st_.Weapon) have = &w;
    const long money = st_.Credits + st_.Bank;
    // The strongest weapon that spare credits and the old one's price pay for; the first one may
    // take everything, since an unarmed fighter earns next to nothing.
    const long spare = have ? money - Reserve() : money;
    int best = -1;
    for (size_t i = 0; i < weapons_.size(); ++i) {
      const long price = weapons_[i].Cost - (have ? have->Cost / 2 : 0);
      if (price <= spare && weapons_[i].Mean() > (have ? have->Mean() : 0) * 1.15 &&
          (best < 0 || weapons_[i].Mean() > weapons_[static_cast<size_t>(best)].Mean()))
        best = static_cast<int>(i);
    }
    if (best >= 0) {
      Withdraw();
      Key("w", "Your Command : ");
      if (have) {
        Key("s", "[Y/N] : ");
        Key("y", "[PAUSE]");
        Key(" ", "Your Command : ");
      }
      Key("b", "Buy Which Weapon? (0 Quits) : ");
      Send(std::to_string(best + 1) + "\r");
      Expect("[PAUSE]");
      Key(" ", "Your Command : ");
      Key("q", "Your Command : ");
      ReadStatus();
    }
    if (weapon_.Name != st_.Weapon) {
      weapon_ = {};
      for (const Weapon& w : weapons_)
        if (w.Name == st_.Weapon) weapon_ = w;
    }
    const Armour* worn = nullptr;
    for (const Armour& a : armour_)
      if (a.Name == st_.Armour) worn = &a;
    const long spare2 = st_.Credits + st_.Bank - Reserve();
    int pick = -1;
    for (size_t i = 0; i < armour_.size(); ++i) {
      const long price = armour_[i].Cost - (worn ? worn->Cost / 2 : 0);
      if (price <= spare2 && armour_[i].Class < (worn ? worn->Class : 10) &&
          (pick < 0 || armour_[i].Class < armour_[static_cast<size_t>(pick)].Class))
        pick = static_cast<int>(i);
    }
    if (pick >= 0) {
      Withdraw();
      Key("k", "Your Command : ");
      if (worn) {
        Key("s", "[Y/N] : ");
        Key("y", "[PAUSE]");
        Key(" ", "Your Command : ");
      }
      Key("b", "Buy which set of armor? (0 Quits) : ");
      Send(std::to_string(pick + 1) + "\r");
      Expect("[PAUSE]");
      Key(" ", "Your Command : ");
      Key("q", "Your Command : ");
      ReadStatus();
    }
  }

  void Heal() {
    if (st_.HitPoints >= st_.MaxHitPoints) return;
    if (st_.Credits < st_.MaxHitPoints - st_.HitPoints) Withdraw();
    Key("m", "Your Command : ");
    Key("h", "[PAUSE]");
    Key(" ", "Your Command : ");
    Key("q", "Your Command : ");
    ReadStatus();
  }

  void Fight() {
    Send("a");
    if (ExpectAny({"Accept this fight? [Y/N] : ", "Nobody seems to be interested."}) == 1) {
      Key(" ", "Your Command : ");
      return;
    }
    Send("y");
    Until({"Your Command : "});
  }

  // Buys what the level calls for at the shipyard and Star Blazers, then warps on while the
  // level allows and jumps are left.
  void Travel() {
    if (const ShipClass* next = NextShip()) {
      const long money = st_.Credits + st_.Bank;
      const long sale = shipClass_ >= 0 ? kShips[shipClass_].Cost / 4 : 0;
      if (money + sale >= next->Cost + next->ItemCost + 300) BuyShip(*next);
    }
    while (shipClass_ >= 0 && planet_ < st_.Level && planet_ < 21 && st_.JumpsLeft > 0 && !won_) {
      if (planet_ == 20 && shipClass_ < 7) break;
      if (!BuyCoordinates()) break;
      const int from = planet_;
      Warp(planet_ + 1);
      ReadStatus();
      if (planet_ == from) break;  // fled from raiders, or refused: another day
    }
  }

  void BuyShip(const ShipClass& c) {
    Withdraw();
    Key("s", "Your Command : ");
    if (shipClass_ >= 0) {
      Send("s");
      Expect("Accept? ");
      Send("y");
      Expect("[PAUSE]");
      Key(" ", "Your Command : ");
    }
    Key("b", "Buy which ship? (0 Quits) : ");
    Send(std::string(1, static_cast<char>('1' + (c.Class - 'A'))));
    if (ExpectAny({"Are you sure you want to buy the", "[PAUSE]"}) == 1) {
      Key(" ", "Your Command : ");
      Key("q", "Your Command : ");
      shipClass_ = -1;
      ReadStatus();
      return;
    }
    Key("y", "What is this ship's name? : ");
    Send("Bot\r");
    Key("y", "Your Command : ");
    Key("q", "Your Command : ");
    shipClass_ = c.Class - 'A';
    ReadStatus();
    // Guns first, then the shields the rest pays for (keeping the healings).
    Key("e", "Your Command : ");
    for (int item : c.Items) {
      Key("b", ") : ");
      Send(std::to_string(item) + "\r");
      if (ExpectAny({"[Y/N] : ", "[PAUSE]"}) == 0) Key("y", "[PAUSE]");
      Send(" ");
      Expect("Your Command : ");
    }
    BuyShields();
    Key("q", "Your Command : ");
    ReadStatus();
  }

  void BuyShields() {
    Key("b", ") : ");
    Send("1\r");
    Expect("MAX");
    Expect(") : ");
    const std::string screen = t_->Screen();
    const size_t maxAt = screen.rfind(" MAX");
    size_t begin = maxAt;
    while (begin > 0 && screen[begin - 1] >= '0' && screen[begin - 1] <= '9') --begin;
    const long most = Number(screen.substr(begin, maxAt - begin));
    const long buy = std::max(0L, std::min(most, most - st_.MaxHitPoints / 3));
    Send(std::to_string(buy) + "\r");
    if (buy > 0) {
      Expect("[PAUSE]");
      Send(" ");
    }
    Expect("Your Command : ");
  }

  bool BuyCoordinates() {
    if (known_ > planet_) return true;
    Withdraw();
    Key("b", "Your Command : ");
    Send("c");
    const size_t i = ExpectAny({"You interested?", "You already have the coordinates", "[PAUSE]"});
    bool bought = i == 1;
    if (i == 0) {
      Expect("Purchase coordinates? [Y/N] : ");
      Send("y");
      bought = ExpectAny({"Excellent, you made the right choice.", "[PAUSE]"}) == 0;
      if (bought) Expect("[PAUSE]");
    }
    Send(" ");
    Expect("Your Command : ");
    Key("q", "Your Command : ");
    if (bought) known_ = planet_ + 1;
    return bought;
  }

  void Warp(int to) {
    Key("d", "[PAUSE]");
    Send(" ");
    Until({"Your Command : "});
    if (t_->Screen().find("[T] Take Off") != std::string::npos) {
      Send("t");
      Until({"Your Command : "});
    }
    Send("w");
    Expect("Warp to which planet, or 0 to quit : ");
    // The known planets stand in the list as "<n> Name".
    for (int r = 1; r <= 25; ++r) {
      const std::string row = t_->Row(r);
      for (size_t at = row.find('<'); at != std::string::npos; at = row.find('<', at + 1)) {
        const size_t close = row.find("> ", at);
        if (close == std::string::npos) break;
        const int n = static_cast<int>(Number(row.substr(at + 1, close - at - 1)));
        size_t end = row.find(" <", close);
        if (n >= 1 && n <= 21) names_[Trim(row.substr(close + 2, end - close - 2))] = n;
      }
    }
    const size_t warpFrom = at_;
    Send(std::to_string(to) + "\r");
    Until({"Your Command : "}, 180s);
    if (trace_) std::cerr << plain_.substr(warpFrom) << "\n";
    borgFight_ = false;
    planet_ = Orbiting();
    if (trace_) std::cerr << "warp to " << to << ": at " << planet_ << "\n" << LastScreen();
    LandAndLeave();
  }

  // The planet the ship statistics say the ship orbits (or is docked at).
  int Orbiting() {
    Key("s", "[PAUSE]");
    int at = planet_;
    for (int r = 1; r <= 25; ++r) {
      const std::string row = t_->Row(r);
      const size_t o = row.find("Orbiting ");
      if (o == std::string::npos) continue;
      const std::string name = Trim(row.substr(o + 9));
      for (const auto& [known, n] : names_)
        if (name == known || name.rfind(known, 0) == 0) at = n;
    }
    Send(" ");
    Expect("Your Command : ");
    return at;
  }

  void LandAndLeave() {
    Send("l");
    Until({"[Q] Exit Your Ship"});
    Expect("Your Command : ");
    Key("q", "Your Command : ");
  }

  void Report() {
    std::cout << "day " << day_ << " level " << st_.Level << " planet " << planet_ << " credits "
              << st_.Credits + st_.Bank << " experience " << st_.Experience << " weapon \""
              << st_.Weapon << "\" armour \"" << st_.Armour << "\" ship \"" << st_.ShipModel
              << "\" deaths " << deaths_ << std::endl;
  }

  harness::TempDir dir_;
  char race_;
  int seed_;
  int day_ = 0;
  std::unique_ptr<Terminal> t_;
  size_t at_ = 0, seen_ = 0;
  std::chrono::steady_clock::time_point dayEnds_;
  std::string plain_;
  bool travelled_ = false;
  bool combat_ = false, borg_ = false, borgFight_ = false, won_ = false;
  int deaths_ = 0;
  int planet_ = 1, known_ = 1, shipClass_ = -1;
  Status st_;
  Weapon weapon_;
  std::vector<Weapon> weapons_;
  std::vector<Armour> armour_;
  std::map<int, int> levelDay_;
  std::map<std::string, int> names_;
  bool trace_ = std::getenv("PLAYBOT_TRACE") != nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  char race = 'H';
  int days = 120, seed = 7, expectLevel = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--race" && i + 1 < argc) {
      race = argv[++i][0];
    } else if (a == "--days" && i + 1 < argc) {
      days = std::stoi(argv[++i]);
    } else if (a == "--seed" && i + 1 < argc) {
      seed = std::stoi(argv[++i]);
    } else if (a == "--expect-level" && i + 1 < argc) {
      expectLevel = std::stoi(argv[++i]);
    } else {
      std::cerr << "usage: playbot [--race H|K|F|R|C|V] [--days N] [--seed N] [--expect-level N]\n";
      return 64;
    }
  }
  std::unique_ptr<Bot> bot;
  int day = 1;
  try {
    bot = std::make_unique<Bot>(race, seed);
    for (; day <= days; ++day)
      if (!bot->PlayDay(day)) break;
  } catch (const Stall& e) {
    std::cerr << "playbot: stalled (" << race << "): " << e.what() << "\nlast screen:\n"
              << (bot ? bot->LastScreen() : "") << "\nlast output:\n"
              << (bot ? bot->LastText() : "") << "\n";
    return 2;
  }
  for (const auto& [level, on] : bot->LevelDays())
    std::cout << "level " << level << " day " << on << "\n";
  std::cout << "result race " << race << " won " << (bot->Won() ? 1 : 0) << " day "
            << (bot->Won() ? day : 0) << " days " << std::min(day, days) << " level "
            << bot->Last().Level << " planet " << bot->Planet() << " deaths " << bot->Deaths()
            << "\n";
  // The smoke run's check: a character that does not get on has met a game that went wrong.
  if (bot->Last().Level < expectLevel) {
    std::cerr << "playbot: level " << bot->Last().Level << " after " << days
              << " days, expected at least " << expectLevel << "\n";
    return 1;
  }
  return 0;
}
