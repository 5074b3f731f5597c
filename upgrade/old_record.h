// The player record of users files written before paging between nodes: 285 bytes, the records
// one after another as in today's users.dat. Bytes 0..283 are today's fields in today's places;
// WonGame sat at 284, where PageCode is now. Only skarnconv reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/records.h"

namespace skarn::upgrade {

inline constexpr std::size_t OldRecordSize = 285;

struct OldPlayerRecord {
  Str30 FirstName;            // caller's first name from the drop file
  Str30 LastName;             // caller's last name from the drop file
  Str14 Alias;                // name in the game
  I16 HitPoints;              // current hitpoints
  I16 MaxHitPoints;           // maximum hitpoints
  std::uint8_t Strength;      // stat 1..18
  std::uint8_t Dexterity;     // stat 1..18
  std::uint8_t Agility;       // stat 1..18
  std::uint8_t Vitality;      // stat 1..18
  std::uint8_t Charisma;      // stat 1..18
  std::uint8_t Intelligence;  // stat 1..18
  I32 Experience;             // experience points
  std::uint8_t Level;         // 1..21
  char Sex;                   // 'M' or 'F'
  WeaponRecord Weapon;        // byte copy of the weapons.dat record carried
  ArmorRecord Armor;          // byte copy of the armor.dat record worn
  I16 Wins;                   // fights won
  I16 Losses;                 // fights lost
  Bool InLodge;               // staying in the Latinum Lodge
  Bool InStarship;            // aboard the starship
  Bool KnockedOut;            // beaten while offline
  I32 LastPrivateRead;        // last private message number read
  I32 LastPublicRead;         // last public message number read
  Bool MailWaiting;           // personal mail waits
  Bool HasShip;               // owns a starship
  ShipBlock Ship;             // the ship
  char Race;                  // 'H', 'K', 'C', 'R', 'F' or 'V'
  I32 Credits;                // credits on hand
  I32 BankCredits;            // credits in the bank
  I16 JumpsLeft;              // hyperspace jumps left today
  I16 StreetFightsLeft;       // street fights left today
  I16 PlayerFightsLeft;       // player fights left today
  std::uint8_t Planet;        // planet the character is on, 1..21
  std::uint8_t TriviaNumber;  // counts trivia answers
  Bool ScammedToday;          // the day's Dabo try is used
  Bool DefeatedBorg;          // has beaten the Borg
  I16 DaysSincePlayed;        // days since last played
  std::uint8_t Loknars;       // Loknar crystals held
  Bool WonGame;               // has defeated Lord Knull; the last byte of the older record
};

static_assert(sizeof(OldPlayerRecord) == OldRecordSize);
static_assert(offsetof(OldPlayerRecord, FirstName) == 0);
static_assert(offsetof(OldPlayerRecord, LastName) == 31);
static_assert(offsetof(OldPlayerRecord, Alias) == 62);
static_assert(offsetof(OldPlayerRecord, HitPoints) == 77);
static_assert(offsetof(OldPlayerRecord, MaxHitPoints) == 79);
static_assert(offsetof(OldPlayerRecord, Strength) == 81);
static_assert(offsetof(OldPlayerRecord, Dexterity) == 82);
static_assert(offsetof(OldPlayerRecord, Agility) == 83);
static_assert(offsetof(OldPlayerRecord, Vitality) == 84);
static_assert(offsetof(OldPlayerRecord, Charisma) == 85);
static_assert(offsetof(OldPlayerRecord, Intelligence) == 86);
static_assert(offsetof(OldPlayerRecord, Experience) == 87);
static_assert(offsetof(OldPlayerRecord, Level) == 91);
static_assert(offsetof(OldPlayerRecord, Sex) == 92);
static_assert(offsetof(OldPlayerRecord, Weapon) == 93);
static_assert(offsetof(OldPlayerRecord, Armor) == 120);
static_assert(offsetof(OldPlayerRecord, Wins) == 147);
static_assert(offsetof(OldPlayerRecord, Losses) == 149);
static_assert(offsetof(OldPlayerRecord, InLodge) == 151);
static_assert(offsetof(OldPlayerRecord, InStarship) == 152);
static_assert(offsetof(OldPlayerRecord, KnockedOut) == 153);
static_assert(offsetof(OldPlayerRecord, LastPrivateRead) == 154);
static_assert(offsetof(OldPlayerRecord, LastPublicRead) == 158);
static_assert(offsetof(OldPlayerRecord, MailWaiting) == 162);
static_assert(offsetof(OldPlayerRecord, HasShip) == 163);
static_assert(offsetof(OldPlayerRecord, Ship) == 164);
static_assert(offsetof(OldPlayerRecord, Race) == 262);
static_assert(offsetof(OldPlayerRecord, Credits) == 263);
static_assert(offsetof(OldPlayerRecord, BankCredits) == 267);
static_assert(offsetof(OldPlayerRecord, JumpsLeft) == 271);
static_assert(offsetof(OldPlayerRecord, StreetFightsLeft) == 273);
static_assert(offsetof(OldPlayerRecord, PlayerFightsLeft) == 275);
static_assert(offsetof(OldPlayerRecord, Planet) == 277);
static_assert(offsetof(OldPlayerRecord, TriviaNumber) == 278);
static_assert(offsetof(OldPlayerRecord, ScammedToday) == 279);
static_assert(offsetof(OldPlayerRecord, DefeatedBorg) == 280);
static_assert(offsetof(OldPlayerRecord, DaysSincePlayed) == 281);
static_assert(offsetof(OldPlayerRecord, Loknars) == 283);
static_assert(offsetof(OldPlayerRecord, WonGame) == 284);

// The bytes before WonGame are copied as one block, so they must be today's bytes 0..283.
static_assert(offsetof(OldPlayerRecord, WonGame) == offsetof(PlayerRecord, PageCode));
static_assert(offsetof(OldPlayerRecord, Loknars) == offsetof(PlayerRecord, Loknars));
static_assert(offsetof(OldPlayerRecord, Ship) == offsetof(PlayerRecord, Ship));
static_assert(offsetof(OldPlayerRecord, Race) == offsetof(PlayerRecord, Race));

}  // namespace skarn::upgrade
