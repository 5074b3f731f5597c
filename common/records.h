// Every fixed-length record of the game directory, laid out byte for byte as the files hold them.
// Integers are little-endian, signed unless unsigned; a Bool is one byte 0 or 1; texts are PStr.
// A record is read and written as raw bytes, so no field may move: every size and every offset is
// asserted below.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/pstring.h"

static_assert(std::endian::native == std::endian::little,
              "records are copied to and from files as raw little-endian bytes");

// One byte, 0 = false, 1 = true. Read as "non-zero is true"; a stray value stays as it was found.
using Bool = std::uint8_t;

// A little-endian integer kept as raw bytes. Records pack their fields at odd offsets, and binding
// a reference to a packed int (as std::min or a test macro does) is undefined behaviour; this type
// has alignment 1, so references to it are always sound. It reads and assigns like a plain T.
template <class T>
struct Unaligned {
  static_assert(std::is_integral_v<T>);
  unsigned char Raw[sizeof(T)];

  operator T() const {
    T value;
    std::memcpy(&value, Raw, sizeof(T));
    return value;
  }
  Unaligned& operator=(T value) {
    std::memcpy(Raw, &value, sizeof(T));
    return *this;
  }
  // Arithmetic wraps as the stored width does.
  Unaligned& operator+=(T v) { return *this = Wrap(static_cast<long long>(T(*this)) + v); }
  Unaligned& operator-=(T v) { return *this = Wrap(static_cast<long long>(T(*this)) - v); }
  Unaligned& operator*=(T v) { return *this = Wrap(static_cast<long long>(T(*this)) * v); }
  Unaligned& operator/=(T v) { return *this = static_cast<T>(T(*this) / v); }
  Unaligned& operator++() { return *this += 1; }
  Unaligned& operator--() { return *this -= 1; }
  T operator++(int) {
    const T old = *this;
    *this += 1;
    return old;
  }
  T operator--(int) {
    const T old = *this;
    *this -= 1;
    return old;
  }

 private:
  static T Wrap(long long v) { return static_cast<T>(static_cast<unsigned long long>(v)); }
};

using I16 = Unaligned<std::int16_t>;   // i16
using I32 = Unaligned<std::int32_t>;   // i32
using U16 = Unaligned<std::uint16_t>;  // unsigned 16-bit
static_assert(sizeof(I16) == 2 && sizeof(I32) == 4 && alignof(I32) == 1);
static_assert(std::is_trivially_copyable_v<I32> && std::is_standard_layout_v<I32>);

inline constexpr int PlanetCount = 21;
inline constexpr int MonstersPerTier = 10;
inline constexpr int PageSlotCount = 100;
inline constexpr bool ValidSlot(int k) { return k >= 1 && k <= PageSlotCount; }
// The Loknars field holds two digits' worth; every gift stops there.
inline constexpr int MostLoknars = 99;

// File names, exactly as the game directory spells them.
inline constexpr std::string_view UsersFileName = "users.dat";
inline constexpr std::string_view PlanetsFileName = "planets.dat";
inline constexpr std::string_view WeaponsFileName = "weapons.dat";
inline constexpr std::string_view ArmorFileName = "armor.dat";
inline constexpr std::string_view ItemsFileName = "items.dat";
inline constexpr std::string_view MonstersFileName = "monsters.dat";
inline constexpr std::string_view ShipsFileName = "ships.dat";
inline constexpr std::string_view EnemiesFileName = "enemies.dat";
inline constexpr std::string_view TriviaFileName = "trivia.dat";
inline constexpr std::string_view PageFileName = "page.dat";
inline constexpr std::string_view SettingsFileName = "sysop.cfg";
inline constexpr std::string_view NetWallFileName = "bathroom.dat";

#pragma pack(push, 1)

// weapons.dat: 27-byte records, shown and sold in file order (numbered from 1). Shipped with the
// game, only read by it. The player record carries a byte copy of the weapon it holds.
struct WeaponRecord {
  Str20 WeaponName;               // shown in lists and fight texts; "None" means unarmed
  std::uint8_t WeaponDamage;      // damage step, also the smallest damage
  std::uint8_t WeaponMultiplier;  // largest multiple of the step
  I32 WeaponCost;                 // price in credits; sells back for half
};

// armor.dat: 27-byte records, shown and sold in file order. Shipped with the game, only read by it.
// The player record carries a byte copy of the armour worn.
struct ArmorRecord {
  Str20 ArmorName;  // "None" means no armour
  I16 ArmorClass;   // lower is better; 10 is the class of no armour at all
  I32 ArmorCost;    // price in credits; sells back for half
};

// enemies.dat: 98-byte records, record k (1-based) the enemy met on a jump whose lower planet is k.
// Shipped with the game, only read by it. The same 98 bytes are the ship of a player record, so a
// battle treats the player's ship and an enemy's alike.
struct ShipBlock {
  Str20 ShipModel;                 // model name from ships.dat; "Ship Type" of an enemy
  Str14 ShipName;                  // the owner's name for the ship; "Ship ID" of an enemy
  I32 ShipCost;                    // price paid; for an enemy the credits it carries
  char ShipClass;                  // class letter 'A'..'H'
  std::uint8_t ShipSpeed;          // warp stages per jump and die of the escape roll
  Bool HasCloak;                   // Cloaking Device installed
  Bool Cloaked;                    // the cloak is engaged
  Bool HasFrequencyAdjuster;       // Frequency Adjuster installed
  Bool HasComputer;                // Ship Computer installed
  Bool HasShockCannons;            // Shock Cannons installed
  Bool HasLaserCannons;            // Laser Cannons installed
  Bool HasTurbolasers;             // Turbolaser Batteries installed
  Bool HasPhaserBanks;             // Phaser Banks installed
  I16 Torpedoes;                   // photon torpedoes aboard, at most 10
  I16 Astrofighters;               // astrofighters aboard, at most MaxAstrofighters
  I16 ShieldPoints;                // current shields, at most MaxShieldPoints
  Bool HasWaveMotionGun;           // WaveMotion Gun installed
  Bool KnownPlanets[PlanetCount];  // planet k's coordinates are known: element k-1
  Str12 ShipText;                  // catalogue text copied at purchase, never read back
  I16 MaxShieldPoints;             // shield capacity of the model
  I16 MaxAstrofighters;            // astrofighter capacity of the model
  Bool Docked;                     // stands in the docking bays of the current planet
  Bool Orbiting;                   // orbits the current planet
  Bool RedAlert;                   // at red alert

  // Planet k = 1..21; numbers outside are a caller's bug.
  [[nodiscard]] Bool& KnownPlanet(int k) { return KnownPlanets[CheckedPlanet(k) - 1]; }
  [[nodiscard]] Bool KnownPlanet(int k) const { return KnownPlanets[CheckedPlanet(k) - 1]; }

 private:
  static int CheckedPlanet(int k) {
    if (k < 1 || k > PlanetCount) throw std::out_of_range("planet number outside 1..21");
    return k;
  }
};

// users.dat: 289-byte records, no header, in order of creation; record number n (1-based) lies at
// (n-1)*289. Every node writes its own player's record; attacks, duels, maintenance and the editor
// write others'.
struct PlayerRecord {
  Str30 FirstName;            // caller's first name from the drop file; half of the login key
  Str30 LastName;             // caller's last name from the drop file
  Str14 Alias;                // name in the game, unique regardless of case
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
  I16 Wins;                   // fights won (street fights count too)
  I16 Losses;                 // fights lost (street fights count too)
  Bool InLodge;               // staying in the Latinum Lodge
  Bool InStarship;            // aboard the starship
  Bool KnockedOut;            // beaten while offline or shields gone; left out of target lists
  I32 LastPrivateRead;        // last private message number read
  I32 LastPublicRead;         // last public message number read
  Bool MailWaiting;           // personal mail waits (set at login)
  Bool HasShip;               // owns a starship; the only test of ownership
  ShipBlock Ship;             // the ship, same bytes as an enemies.dat record
  char Race;                  // 'H', 'K', 'C', 'R', 'F' or 'V'
  I32 Credits;                // credits on hand
  I32 BankCredits;            // credits in the bank
  I16 JumpsLeft;              // hyperspace jumps left today
  I16 StreetFightsLeft;       // street fights left today
  I16 PlayerFightsLeft;       // player fights left today
  std::uint8_t Planet;        // planet the character is on, 1..21
  std::uint8_t TriviaNumber;  // counts trivia answers; does not choose the question
  Bool ScammedToday;          // the day's Dabo try is used
  Bool DefeatedBorg;          // has beaten the Borg
  I16 DaysSincePlayed;        // days since last played
  std::uint8_t Loknars;       // Loknar crystals held, 0..99
  std::uint8_t PageCode;      // paging slot 1..100 while online, 0 offline
  Bool WonGame;               // has defeated Lord Knull
  Bool ExpertMode;            // combat menus and pauses skipped
  Bool Online;                // in the game now
  Bool Busy;                  // taken up by a page or a duel; cannot be paged

  [[nodiscard]] Bool& KnownPlanet(int k) { return Ship.KnownPlanet(k); }
  [[nodiscard]] Bool KnownPlanet(int k) const { return Ship.KnownPlanet(k); }
};

// planets.dat: 68-byte records, record n (1-based) is planet n; 21 planets. Shipped, only read.
struct PlanetRecord {
  Str15 Name;                 // the planet's name
  std::uint8_t MonsterTier;   // which ten of monsters.dat fight here; base of the experience cap
  std::uint8_t Number;        // the planet's number, equal to its 1-based position
  std::uint8_t Galaxy;        // 1 Milky Way, 2 Palpatine, 3 Andromeda
  std::uint8_t Reserved[49];  // unused by the game, kept as found
};

// monsters.dat: 789-byte records, ten per planet tier (records 0..9 tier 1, ...); the first four of
// each ten meet beginners. Shipped, only read. Also the in-memory opponent of every hand-to-hand
// fight, built by the callers that fight something else.
struct MonsterRecord {
  Str255 Name;             // shown in the offer and the combat header
  std::uint8_t Strength;   // 1..18, adjusts its damage
  std::uint8_t Dexterity;  // 1..18, makes it harder to hit
  std::uint8_t Agility;    // 1..18, adjusts its own to-hit roll
  I16 HitPoints;           // starting hitpoints, counted down during the fight
  I16 ArmorClass;          // subtracted from the player's to-hit target; may be negative
  I32 Credits;             // paid to the winner
  std::uint8_t PunchMax;   // largest jab damage
  std::uint8_t KickMax;    // largest kick damage
  I16 WeaponMax;           // largest weapon damage
  I16 SpecialMax;          // largest special-move damage
  Str255 WeaponName;       // used in the attack texts
  Str255 SpecialName;      // special move, shown upper-cased
  U16 ExperienceAward;     // experience for a win
  std::uint8_t Level;      // 1..21
  char Race;               // race letter
};

// trivia.dat: 1025-byte records, one question each. Shipped; the game reads, the editor rewrites.
struct TriviaRecord {
  Str255 Question;     // the question
  Str255 ChoiceOne;    // answer 1
  Str255 ChoiceTwo;    // answer 2
  Str255 ChoiceThree;  // answer 3
  char CorrectChoice;  // '1', '2' or '3'
};

// ships.dat: 48-byte records, the eight models of classes A..H in the order they are listed and
// bought. Shipped, only read.
struct ShipRecord {
  Str20 Model;          // model name, copied into ShipModel
  I32 Cost;             // price, copied into ShipCost
  std::uint8_t Speed;   // copied into ShipSpeed; smaller is faster
  char Class;           // 'A'..'H', decides the equipment it carries
  Str12 Text;           // copied into ShipText
  I32 ShieldCapacity;   // low 16 bits become MaxShieldPoints
  I32 FighterCapacity;  // low 16 bits become MaxAstrofighters
};
using ShipModelRecord = ShipRecord;

// items.dat: 25-byte records, the eleven items of the outfitter in their fixed order; the position
// decides what a purchase does. Shipped, only read.
struct ItemRecord {
  Str20 Name;  // shown in the lists
  I32 Cost;    // price, per unit for shields, fighters and torpedoes
};

// sysop.cfg: one 533-byte record. Written by the game with defaults when missing, and by the
// editor.
struct SettingsRecord {
  std::uint8_t StreetFightsPerDay;  // street fights allowed per day
  std::uint8_t PlayerFightsPerDay;  // player fights allowed per day
  std::uint8_t JumpsPerDay;         // hyperspace jumps allowed per day
  Str15 ReservedName;               // unused by the game
  Str255 AnsiBulletinPath;          // where the colour score bulletin goes
  Str255 AsciiBulletinPath;         // where the plain score bulletin goes
  I16 DaysUntilDelete;              // days without play before maintenance deletes a player
};

// page.dat: one 100-byte record, byte k-1 for paging slot k (0 free, 1 taken). Every node
// rewrites it when it takes or frees a slot; a missing file means all free.
struct SlotTable {
  Bool Slots[PageSlotCount];  // slot k's mark at index k-1

  // Slot k = 1..100; numbers outside are a caller's bug.
  [[nodiscard]] Bool& Slot(int k) { return Slots[Checked(k) - 1]; }
  [[nodiscard]] Bool Slot(int k) const { return Slots[Checked(k) - 1]; }

 private:
  static int Checked(int k) {
    if (!ValidSlot(k)) throw std::out_of_range("paging slot outside 1..100");
    return k;
  }
};

// bathroom.dat: 256-byte records, one Net-Wall line each, appended by any node; deleted monthly.
struct NetWallRecord {
  Str255 Text;  // the line as written, at most 78 characters typed
};

#pragma pack(pop)

// Sizes and offsets as the files hold them.
static_assert(sizeof(WeaponRecord) == 27);
static_assert(offsetof(WeaponRecord, WeaponName) == 0);
static_assert(offsetof(WeaponRecord, WeaponDamage) == 21);
static_assert(offsetof(WeaponRecord, WeaponMultiplier) == 22);
static_assert(offsetof(WeaponRecord, WeaponCost) == 23);

static_assert(sizeof(ArmorRecord) == 27);
static_assert(offsetof(ArmorRecord, ArmorName) == 0);
static_assert(offsetof(ArmorRecord, ArmorClass) == 21);
static_assert(offsetof(ArmorRecord, ArmorCost) == 23);

static_assert(sizeof(ShipBlock) == 98);
static_assert(offsetof(ShipBlock, ShipModel) == 0);
static_assert(offsetof(ShipBlock, ShipName) == 21);
static_assert(offsetof(ShipBlock, ShipCost) == 36);
static_assert(offsetof(ShipBlock, ShipClass) == 40);
static_assert(offsetof(ShipBlock, ShipSpeed) == 41);
static_assert(offsetof(ShipBlock, HasCloak) == 42);
static_assert(offsetof(ShipBlock, Cloaked) == 43);
static_assert(offsetof(ShipBlock, HasFrequencyAdjuster) == 44);
static_assert(offsetof(ShipBlock, HasComputer) == 45);
static_assert(offsetof(ShipBlock, HasShockCannons) == 46);
static_assert(offsetof(ShipBlock, HasLaserCannons) == 47);
static_assert(offsetof(ShipBlock, HasTurbolasers) == 48);
static_assert(offsetof(ShipBlock, HasPhaserBanks) == 49);
static_assert(offsetof(ShipBlock, Torpedoes) == 50);
static_assert(offsetof(ShipBlock, Astrofighters) == 52);
static_assert(offsetof(ShipBlock, ShieldPoints) == 54);
static_assert(offsetof(ShipBlock, HasWaveMotionGun) == 56);
static_assert(offsetof(ShipBlock, KnownPlanets) == 57);
static_assert(offsetof(ShipBlock, ShipText) == 78);
static_assert(offsetof(ShipBlock, MaxShieldPoints) == 91);
static_assert(offsetof(ShipBlock, MaxAstrofighters) == 93);
static_assert(offsetof(ShipBlock, Docked) == 95);
static_assert(offsetof(ShipBlock, Orbiting) == 96);
static_assert(offsetof(ShipBlock, RedAlert) == 97);

static_assert(sizeof(PlayerRecord) == 289);
static_assert(offsetof(PlayerRecord, FirstName) == 0);
static_assert(offsetof(PlayerRecord, LastName) == 31);
static_assert(offsetof(PlayerRecord, Alias) == 62);
static_assert(offsetof(PlayerRecord, HitPoints) == 77);
static_assert(offsetof(PlayerRecord, MaxHitPoints) == 79);
static_assert(offsetof(PlayerRecord, Strength) == 81);
static_assert(offsetof(PlayerRecord, Dexterity) == 82);
static_assert(offsetof(PlayerRecord, Agility) == 83);
static_assert(offsetof(PlayerRecord, Vitality) == 84);
static_assert(offsetof(PlayerRecord, Charisma) == 85);
static_assert(offsetof(PlayerRecord, Intelligence) == 86);
static_assert(offsetof(PlayerRecord, Experience) == 87);
static_assert(offsetof(PlayerRecord, Level) == 91);
static_assert(offsetof(PlayerRecord, Sex) == 92);
static_assert(offsetof(PlayerRecord, Weapon) == 93);
static_assert(offsetof(PlayerRecord, Weapon) + offsetof(WeaponRecord, WeaponName) == 93);
static_assert(offsetof(PlayerRecord, Weapon) + offsetof(WeaponRecord, WeaponDamage) == 114);
static_assert(offsetof(PlayerRecord, Weapon) + offsetof(WeaponRecord, WeaponMultiplier) == 115);
static_assert(offsetof(PlayerRecord, Weapon) + offsetof(WeaponRecord, WeaponCost) == 116);
static_assert(offsetof(PlayerRecord, Armor) == 120);
static_assert(offsetof(PlayerRecord, Armor) + offsetof(ArmorRecord, ArmorName) == 120);
static_assert(offsetof(PlayerRecord, Armor) + offsetof(ArmorRecord, ArmorClass) == 141);
static_assert(offsetof(PlayerRecord, Armor) + offsetof(ArmorRecord, ArmorCost) == 143);
static_assert(offsetof(PlayerRecord, Wins) == 147);
static_assert(offsetof(PlayerRecord, Losses) == 149);
static_assert(offsetof(PlayerRecord, InLodge) == 151);
static_assert(offsetof(PlayerRecord, InStarship) == 152);
static_assert(offsetof(PlayerRecord, KnockedOut) == 153);
static_assert(offsetof(PlayerRecord, LastPrivateRead) == 154);
static_assert(offsetof(PlayerRecord, LastPublicRead) == 158);
static_assert(offsetof(PlayerRecord, MailWaiting) == 162);
static_assert(offsetof(PlayerRecord, HasShip) == 163);
static_assert(offsetof(PlayerRecord, Ship) == 164);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, ShipName) == 185);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, ShipCost) == 200);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, ShipClass) == 204);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, ShipSpeed) == 205);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, HasCloak) == 206);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, HasWaveMotionGun) == 220);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, KnownPlanets) == 221);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, ShipText) == 242);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, MaxShieldPoints) == 255);
static_assert(offsetof(PlayerRecord, Ship) + offsetof(ShipBlock, RedAlert) == 261);
static_assert(offsetof(PlayerRecord, Race) == 262);
static_assert(offsetof(PlayerRecord, Credits) == 263);
static_assert(offsetof(PlayerRecord, BankCredits) == 267);
static_assert(offsetof(PlayerRecord, JumpsLeft) == 271);
static_assert(offsetof(PlayerRecord, StreetFightsLeft) == 273);
static_assert(offsetof(PlayerRecord, PlayerFightsLeft) == 275);
static_assert(offsetof(PlayerRecord, Planet) == 277);
static_assert(offsetof(PlayerRecord, TriviaNumber) == 278);
static_assert(offsetof(PlayerRecord, ScammedToday) == 279);
static_assert(offsetof(PlayerRecord, DefeatedBorg) == 280);
static_assert(offsetof(PlayerRecord, DaysSincePlayed) == 281);
static_assert(offsetof(PlayerRecord, Loknars) == 283);
static_assert(offsetof(PlayerRecord, PageCode) == 284);
static_assert(offsetof(PlayerRecord, WonGame) == 285);
static_assert(offsetof(PlayerRecord, ExpertMode) == 286);
static_assert(offsetof(PlayerRecord, Online) == 287);
static_assert(offsetof(PlayerRecord, Busy) == 288);

static_assert(sizeof(PlanetRecord) == 68);
static_assert(offsetof(PlanetRecord, Name) == 0);
static_assert(offsetof(PlanetRecord, MonsterTier) == 16);
static_assert(offsetof(PlanetRecord, Number) == 17);
static_assert(offsetof(PlanetRecord, Galaxy) == 18);
static_assert(offsetof(PlanetRecord, Reserved) == 19);

static_assert(sizeof(MonsterRecord) == 789);
static_assert(offsetof(MonsterRecord, Name) == 0);
static_assert(offsetof(MonsterRecord, Strength) == 256);
static_assert(offsetof(MonsterRecord, Dexterity) == 257);
static_assert(offsetof(MonsterRecord, Agility) == 258);
static_assert(offsetof(MonsterRecord, HitPoints) == 259);
static_assert(offsetof(MonsterRecord, ArmorClass) == 261);
static_assert(offsetof(MonsterRecord, Credits) == 263);
static_assert(offsetof(MonsterRecord, PunchMax) == 267);
static_assert(offsetof(MonsterRecord, KickMax) == 268);
static_assert(offsetof(MonsterRecord, WeaponMax) == 269);
static_assert(offsetof(MonsterRecord, SpecialMax) == 271);
static_assert(offsetof(MonsterRecord, WeaponName) == 273);
static_assert(offsetof(MonsterRecord, SpecialName) == 529);
static_assert(offsetof(MonsterRecord, ExperienceAward) == 785);
static_assert(offsetof(MonsterRecord, Level) == 787);
static_assert(offsetof(MonsterRecord, Race) == 788);

static_assert(sizeof(TriviaRecord) == 1025);
static_assert(offsetof(TriviaRecord, Question) == 0);
static_assert(offsetof(TriviaRecord, ChoiceOne) == 256);
static_assert(offsetof(TriviaRecord, ChoiceTwo) == 512);
static_assert(offsetof(TriviaRecord, ChoiceThree) == 768);
static_assert(offsetof(TriviaRecord, CorrectChoice) == 1024);

static_assert(sizeof(ShipRecord) == 48);
static_assert(offsetof(ShipRecord, Model) == 0);
static_assert(offsetof(ShipRecord, Cost) == 21);
static_assert(offsetof(ShipRecord, Speed) == 25);
static_assert(offsetof(ShipRecord, Class) == 26);
static_assert(offsetof(ShipRecord, Text) == 27);
static_assert(offsetof(ShipRecord, ShieldCapacity) == 40);
static_assert(offsetof(ShipRecord, FighterCapacity) == 44);

static_assert(sizeof(ItemRecord) == 25);
static_assert(offsetof(ItemRecord, Name) == 0);
static_assert(offsetof(ItemRecord, Cost) == 21);

static_assert(sizeof(SettingsRecord) == 533);
static_assert(offsetof(SettingsRecord, StreetFightsPerDay) == 0);
static_assert(offsetof(SettingsRecord, PlayerFightsPerDay) == 1);
static_assert(offsetof(SettingsRecord, JumpsPerDay) == 2);
static_assert(offsetof(SettingsRecord, ReservedName) == 3);
static_assert(offsetof(SettingsRecord, AnsiBulletinPath) == 19);
static_assert(offsetof(SettingsRecord, AsciiBulletinPath) == 275);
static_assert(offsetof(SettingsRecord, DaysUntilDelete) == 531);

static_assert(sizeof(SlotTable) == 100);
static_assert(offsetof(SlotTable, Slots) == 0);

static_assert(sizeof(NetWallRecord) == 256);
static_assert(offsetof(NetWallRecord, Text) == 0);

// The unarmed and unarmoured states: the shops test for the name "None", exactly. The name's
// bytes behind its length are kept, as with every text written.
void SetNoWeapon(WeaponRecord& weapon);  // "None", step, multiple and cost 0
void SetNoArmor(ArmorRecord& armor);     // "None", class 10, cost 0
[[nodiscard]] bool CarriesWeapon(const PlayerRecord& player);
[[nodiscard]] bool WearsArmor(const PlayerRecord& player);

// What may be copied to and from a file as raw bytes.
template <class R>
concept FixedRecord = std::is_trivially_copyable_v<R> && std::is_standard_layout_v<R> &&
                      alignof(R) == 1;

static_assert(FixedRecord<PlayerRecord> && FixedRecord<PlanetRecord> &&
              FixedRecord<MonsterRecord> && FixedRecord<WeaponRecord> && FixedRecord<ArmorRecord> &&
              FixedRecord<TriviaRecord> && FixedRecord<ShipRecord> && FixedRecord<ShipBlock> &&
              FixedRecord<ItemRecord> && FixedRecord<SettingsRecord> && FixedRecord<SlotTable> &&
              FixedRecord<NetWallRecord>);

// The record in the first sizeof(R) bytes. A shorter span is a caller's bug (ReadRecords is the
// way to take a whole file apart).
template <FixedRecord R>
[[nodiscard]] R FromBytes(std::span<const std::byte> bytes) {
  if (bytes.size() < sizeof(R)) throw std::length_error("record bytes shorter than the record");
  R record;
  std::memcpy(&record, bytes.data(), sizeof(R));
  return record;
}
template <FixedRecord R>
[[nodiscard]] R FromBytes(std::span<const char> bytes) {
  return FromBytes<R>(std::as_bytes(bytes));
}
template <FixedRecord R>
[[nodiscard]] R FromBytes(std::span<const unsigned char> bytes) {
  return FromBytes<R>(std::as_bytes(bytes));
}

// The record's bytes exactly as a file holds them.
template <FixedRecord R>
[[nodiscard]] std::array<char, sizeof(R)> ToBytes(const R& record) {
  std::array<char, sizeof(R)> bytes;
  std::memcpy(bytes.data(), &record, sizeof(R));
  return bytes;
}

// Appends the record's bytes, for building a whole file image.
template <FixedRecord R>
void AppendBytes(std::vector<char>& image, const R& record) {
  const auto bytes = ToBytes(record);
  image.insert(image.end(), bytes.begin(), bytes.end());
}

template <FixedRecord R>
struct RecordImage {
  std::vector<R> Records;         // every whole record, in file order
  std::size_t TrailingBytes = 0;  // bytes of a cut-off last record, not read
};

// A whole file image taken apart into records. A trailing fragment shorter than one record is
// reported in TrailingBytes and not read.
template <FixedRecord R>
[[nodiscard]] RecordImage<R> ReadRecords(std::span<const std::byte> image) {
  RecordImage<R> result;
  const std::size_t count = image.size() / sizeof(R);
  result.Records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    result.Records.push_back(FromBytes<R>(image.subspan(i * sizeof(R), sizeof(R))));
  }
  result.TrailingBytes = image.size() % sizeof(R);
  return result;
}
template <FixedRecord R>
[[nodiscard]] RecordImage<R> ReadRecords(std::span<const char> image) {
  return ReadRecords<R>(std::as_bytes(image));
}
template <FixedRecord R>
[[nodiscard]] RecordImage<R> ReadRecords(std::span<const unsigned char> image) {
  return ReadRecords<R>(std::as_bytes(image));
}
