#include "game/multinode/player_fight.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/newslog.h"
#include "common/numbers.h"
#include "common/slots.h"
#include "common/users.h"
#include "game/core/combat.h"
#include "game/multinode/mail.h"

namespace skarn {
namespace {

std::string Pronoun(const PlayerRecord& p, const char* male, const char* female) {
  return p.Sex == 'M' ? male : female;
}

// The outcome of a fight against a held player, stored as one step the moment the fight is
// decided: the defender's record as it stands, the attacker's own, the "ATTACK" message and the
// news line, under the users-file lock. The hold goes then: nothing is left to wait for.
class HeldFight {
 public:
  HeldFight(Session& s, int recordNumber, const PlayerRecord& defender,
            std::optional<Presence>& hold)
      : s_(s), recordNumber_(recordNumber), defender_(defender), hold_(hold) {}

  void Store(CombatOutcome outcome) {
    switch (outcome) {
      case CombatOutcome::Won:
        AttackerWon();
        break;
      case CombatOutcome::Lost:
        DefenderWon();
        break;
      case CombatOutcome::Neither:
        AttackerRan();
        break;
    }
    hold_.reset();
  }

  // What the caller sees after a lost fight: his credits went to the defender.
  void ShowAfter(CombatOutcome outcome) const {
    if (outcome != CombatOutcome::Lost) return;
    door::Door& line = s_.Line;
    BlankLines(line, 2);
    if (creditsTaken_ <= 0) return;
    SayLines(line, 10, {"You notice your opponent took all the credits you were carrying."});
    BlankLines(line, 1);
    WaitSeconds(line, 2);
    Pause(line);
  }

 private:
  void Save(const std::function<void(PlayerRecord&)>& change, const std::string& subject,
            const std::vector<std::string>& body, const std::string& news) {
    const OtherSide other{recordNumber_, defender_.FirstName.View(), defender_.LastName.View(),
                          change};
    s_.CurrentRecordNumber =
        SaveFightOutcome(s_.Files, s_.CurrentRecordNumber, s_.CurrentPlayer, &other, [&] {
          PostAutoMessage(s_, defender_.Alias.View(), subject, body);
          AppendNews(s_.Files, news);
        });
  }

  std::string Intro() const {
    return "  This is an automatic message to inform you that " + s_.CurrentPlayer.Alias.Str() +
           " attacked you";
  }

  void AttackerWon() {
    const PlayerRecord& me = s_.CurrentPlayer;
    const std::int32_t taken = defender_.Credits;
    Save(
        [](PlayerRecord& now) {
          CountOneCapped(now.Losses);
          now.Credits = 0;
          now.KnockedOut = 1;
        },
        "ATTACK",
        {Intro() + ",",
         "and defeated you.  " + Pronoun(me, "He", "She") + " took " + std::to_string(taken) +
             " credits from you and your losses increased",
         "by 1.  Don't get mad, get even!"},
        "15 !" + me.Alias.Str() + " defeats " + defender_.Alias.Str() + " in combat.");
  }

  void DefenderWon() {
    PlayerRecord& me = s_.CurrentPlayer;
    const std::int32_t credits = me.Credits;
    const std::int32_t experience = me.Experience / 25;
    creditsTaken_ = credits;
    if (credits > 0) me.Credits = 0;
    Save(
        [&](PlayerRecord& now) {
          AddCapped(now.Credits, credits);
          AddCapped(now.Experience, experience);
          CountOneCapped(now.Wins);
        },
        "ATTACK",
        {Intro(),
         "in the bar.  You defeated the fool!  You took " + std::to_string(credits) +
             " credits from your",
         "attacker, and was awarded " + std::to_string(experience) +
             " experience points for the victory!."},
        "15 !" + me.Alias.Str() + " attacks " + defender_.Alias.Str() + " and fails.");
  }

  void AttackerRan() {
    const PlayerRecord& me = s_.CurrentPlayer;
    Save({}, "ATTACK",
         {Intro() + ",",
          "but ran away screaming.  You might want to keep a watchful eye on " +
              Pronoun(me, "him", "her") + " in",
          "the future."},
         "15 !" + me.Alias.Str() + " runs from " + defender_.Alias.Str() + " in combat.");
  }

  Session& s_;
  int recordNumber_;
  PlayerRecord defender_;
  std::optional<Presence>& hold_;
  std::int32_t creditsTaken_ = 0;
};

}  // namespace

// Held first, then checked under the users-file lock, so a login that got in first shows here.
// The hold lasts as long as the Presence: the defender's login waits, a second attacker finds it
// taken, and a node that dies lets go of it with its process.
std::optional<Presence> HoldPlayer(Session& s, int recordNumber, PlayerRecord& record,
                                   bool (*stillFits)(const Session&, const PlayerRecord&)) {
  const std::string first = record.FirstName.Str();
  const std::string last = record.LastName.Str();
  std::optional<Presence> hold = s.Files.ClaimHold(CharacterHoldName(first, last));
  if (!hold) return std::nullopt;
  bool still = false;
  (void)ChangeCharacter(s.Files, recordNumber, first, last, [&](PlayerRecord& now) {
    still = stillFits(s, now);
    record = now;
    return false;  // only looked at
  });
  if (!still) return std::nullopt;
  return hold;
}

void ChangePlayerAsItStands(Session& s, int recordNumber, const PlayerRecord& who,
                            const std::function<void(PlayerRecord&)>& change) {
  (void)ChangeCharacter(s.Files, recordNumber, who.FirstName.View(), who.LastName.View(),
                        [&](PlayerRecord& now) {
                          change(now);
                          return true;
                        });
}

CombatOutcome FightHeldPlayer(Session& s, int recordNumber, const PlayerRecord& defender,
                              std::optional<Presence>& hold) {
  HeldFight fight(s, recordNumber, defender, hold);
  MonsterRecord opponent = DefenderAsOpponent(defender);
  const CombatOutcome outcome =
      RunPlayerCombat(s, opponent, false, [&](CombatOutcome decided) { fight.Store(decided); });
  fight.ShowAfter(outcome);
  return outcome;
}

MonsterRecord DefenderAsOpponent(const PlayerRecord& d) {
  MonsterRecord m{};
  m.Name.Set(d.Alias.View());
  m.Strength = d.Strength;
  m.Dexterity = d.Dexterity;
  m.Agility = d.Agility;
  m.HitPoints = d.MaxHitPoints;  // a wounded defender fights at full strength
  m.ArmorClass = d.Armor.ArmorClass;
  m.Credits = d.Credits;
  m.PunchMax = d.Strength <= 16 ? 2 : 3;
  m.KickMax = d.Strength <= 12 ? 2 : d.Strength <= 17 ? 3 : 4;
  m.SpecialMax = static_cast<std::int16_t>(d.Level * DefenderSpecialFactor(d.Race));
  m.SpecialName.Set(SpecialMoveName(d.Race));
  m.WeaponName.Set(d.Weapon.WeaponName.View() == "None" ? "big foot" : d.Weapon.WeaponName.View());
  const long weapon = static_cast<long>(d.Weapon.WeaponDamage) * d.Weapon.WeaponMultiplier;
  m.WeaponMax = static_cast<std::int16_t>(std::clamp<long>(weapon, 0, INT16_MAX));
  m.ExperienceAward = static_cast<std::uint16_t>(
      std::clamp<std::int32_t>(d.Experience / 25, 0, std::numeric_limits<std::uint16_t>::max()));
  m.Level = d.Level;
  m.Race = d.Race;
  return m;
}

}  // namespace skarn
