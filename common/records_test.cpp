/*
 * Pins the record layouts and the text and integer fields to bytes written out by hand. Some tests
 * build a byte image, turn it into a record with FromBytes or ReadRecords and compare fields;
 * others set fields and look at what ToBytes gives back. Offsets into the images are plain numbers
 * instead of offsetof, so moving a tested field fails here even if the header's asserts were
 * changed along with it. The tests share the Image helper but no state, so their order does not
 * matter.
 */
#include "common/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A record image built byte by byte, as another program would have written it.
std::vector<char> Image(std::size_t size, std::size_t offset, std::vector<std::uint8_t> bytes) {
  // Bytes not named by the caller stay zero, so a read from a neighbouring offset does not pick up
  // the expected value by chance.
  std::vector<char> image(size, '\0');
  // Nothing is bounds-checked here: offset plus the number of bytes must not exceed size.
  for (std::size_t i = 0; i < bytes.size(); ++i) image[offset + i] = static_cast<char>(bytes[i]);
  return image;
}

// One row of the field table: the bytes to plant, where they go, and the number that must come
// out.
struct FieldCase {
  const char* Field;
  std::size_t RecordSize;
  std::size_t Offset;
  std::vector<std::uint8_t> Bytes;
  // Widens the field to long long after it has been read at its own width, so one table serves
  // signed, unsigned and character fields alike.
  std::function<long long(std::span<const char>)> Read;
  long long Expected;
};

TEST(Records, FieldsReadFromTheirFileOffsets) {
  // The values are chosen to expose a wrong width, sign or byte order. F6 FF at 141 must read as
  // -10, while FF FF in ExperienceAward must read as 65535. FighterCapacity holds 01 00 01 00,
  // which is 65537; reading just its low 16 bits would give 1. Planets 1 and 21 sit at 221 and
  // 241, the two ends of the KnownPlanets array.
  const std::vector<FieldCase> cases = {
      {"PlayerRecord.Experience",
       289,
       87,
       {0x40, 0xE2, 0x01, 0x00},
       [](auto b) { return FromBytes<PlayerRecord>(b).Experience; },
       123456},
      {"PlayerRecord.WeaponDamage",
       289,
       114,
       {7},
       [](auto b) { return FromBytes<PlayerRecord>(b).Weapon.WeaponDamage; },
       7},
      {"PlayerRecord.WeaponCost",
       289,
       116,
       {0x10, 0x27, 0, 0},
       [](auto b) { return FromBytes<PlayerRecord>(b).Weapon.WeaponCost; },
       10000},
      {"PlayerRecord.ArmorClass",
       289,
       141,
       {0xF6, 0xFF},
       [](auto b) { return FromBytes<PlayerRecord>(b).Armor.ArmorClass; },
       -10},
      {"PlayerRecord.ShipCost",
       289,
       200,
       {0xA0, 0x86, 0x01, 0x00},
       [](auto b) { return FromBytes<PlayerRecord>(b).Ship.ShipCost; },
       100000},
      {"PlayerRecord.ShieldPoints",
       289,
       218,
       {0x2C, 0x01},
       [](auto b) { return FromBytes<PlayerRecord>(b).Ship.ShieldPoints; },
       300},
      {"PlayerRecord.KnownPlanet(1)",
       289,
       221,
       {1},
       [](auto b) { return FromBytes<PlayerRecord>(b).KnownPlanet(1); },
       1},
      {"PlayerRecord.KnownPlanet(21)",
       289,
       241,
       {1},
       [](auto b) { return FromBytes<PlayerRecord>(b).KnownPlanet(21); },
       1},
      {"PlayerRecord.MaxAstrofighters",
       289,
       257,
       {0x32, 0x00},
       [](auto b) { return FromBytes<PlayerRecord>(b).Ship.MaxAstrofighters; },
       50},
      {"PlayerRecord.Race",
       289,
       262,
       {'V'},
       [](auto b) { return FromBytes<PlayerRecord>(b).Race; },
       'V'},
      {"PlayerRecord.BankCredits",
       289,
       267,
       {0xFF, 0xFF, 0xFF, 0xFF},
       [](auto b) { return FromBytes<PlayerRecord>(b).BankCredits; },
       -1},
      {"PlayerRecord.PageCode",
       289,
       284,
       {100},
       [](auto b) { return FromBytes<PlayerRecord>(b).PageCode; },
       100},
      {"PlayerRecord.Busy",
       289,
       288,
       {1},
       [](auto b) { return FromBytes<PlayerRecord>(b).Busy; },
       1},
      {"PlanetRecord.Number",
       68,
       17,
       {21},
       [](auto b) { return FromBytes<PlanetRecord>(b).Number; },
       21},
      {"PlanetRecord.Galaxy",
       68,
       18,
       {3},
       [](auto b) { return FromBytes<PlanetRecord>(b).Galaxy; },
       3},
      {"MonsterRecord.HitPoints",
       789,
       259,
       {0xE8, 0x03},
       [](auto b) { return FromBytes<MonsterRecord>(b).HitPoints; },
       1000},
      {"MonsterRecord.ArmorClass",
       789,
       261,
       {0xED, 0xFF},
       [](auto b) { return FromBytes<MonsterRecord>(b).ArmorClass; },
       -19},
      {"MonsterRecord.ExperienceAward is unsigned",
       789,
       785,
       {0xFF, 0xFF},
       [](auto b) { return FromBytes<MonsterRecord>(b).ExperienceAward; },
       65535},
      {"MonsterRecord.Race",
       789,
       788,
       {'K'},
       [](auto b) { return FromBytes<MonsterRecord>(b).Race; },
       'K'},
      {"WeaponRecord.WeaponMultiplier",
       27,
       22,
       {4},
       [](auto b) { return FromBytes<WeaponRecord>(b).WeaponMultiplier; },
       4},
      {"ArmorRecord.ArmorCost",
       27,
       23,
       {0x19, 0, 0, 0},
       [](auto b) { return FromBytes<ArmorRecord>(b).ArmorCost; },
       25},
      {"TriviaRecord.CorrectChoice",
       1025,
       1024,
       {'3'},
       [](auto b) { return FromBytes<TriviaRecord>(b).CorrectChoice; },
       '3'},
      {"ShipRecord.Speed", 48, 25, {2}, [](auto b) { return FromBytes<ShipRecord>(b).Speed; }, 2},
      {"ShipRecord.FighterCapacity",
       48,
       44,
       {0x01, 0x00, 0x01, 0x00},
       [](auto b) { return FromBytes<ShipRecord>(b).FighterCapacity; },
       65537},
      {"ShipBlock.Torpedoes (enemies.dat)",
       98,
       50,
       {10, 0},
       [](auto b) { return FromBytes<ShipBlock>(b).Torpedoes; },
       10},
      {"ItemRecord.Cost",
       25,
       21,
       {0x50, 0xC3, 0, 0},
       [](auto b) { return FromBytes<ItemRecord>(b).Cost; },
       50000},
      {"SettingsRecord.DaysUntilDelete",
       533,
       531,
       {60, 0},
       [](auto b) { return FromBytes<SettingsRecord>(b).DaysUntilDelete; },
       60},
      {"SlotTable.Slot(100)",
       100,
       99,
       {1},
       [](auto b) { return FromBytes<SlotTable>(b).Slot(100); },
       1},
  };
  for (const auto& c : cases) {
    // The image is a full record long because FromBytes throws on anything shorter, even when the
    // field itself lies near the front.
    const auto image = Image(c.RecordSize, c.Offset, c.Bytes);
    EXPECT_EQ(c.Read(image), c.Expected) << c.Field;
  }
}

TEST(Records, TextFieldReadFromItsOffset) {
  // Alias "Zed" at 62 in the users file, planet name at 0 of planets.dat.
  const auto player = FromBytes<PlayerRecord>(Image(289, 62, {3, 'Z', 'e', 'd', 'x'}));
  // The length byte 3 ends the text, so the planted 'x' behind it must not show.
  EXPECT_EQ(player.Alias.View(), "Zed");
  const auto sysop = FromBytes<SettingsRecord>(Image(533, 275, {4, 'A', '.', 'T', 'X'}));
  EXPECT_EQ(sysop.AsciiBulletinPath.View(), "A.TX");
  EXPECT_EQ(sysop.AnsiBulletinPath.View(), "");
}

TEST(Records, BuyingIsAByteCopyOfTheCatalogueRecord) {
  WeaponRecord blade{};
  blade.WeaponName.Set("Ion Blade");
  blade.WeaponDamage = 5;
  blade.WeaponMultiplier = 4;
  blade.WeaponCost = 1234;
  ShipBlock enemy{};
  enemy.ShipModel.Set("Raider");
  enemy.ShieldPoints = 77;
  enemy.KnownPlanet(3) = 1;

  PlayerRecord player{};
  player.Weapon = blade;
  player.Ship = enemy;
  const auto bytes = ToBytes(player);
  const auto weaponBytes = ToBytes(blade);
  const auto shipBytes = ToBytes(enemy);
  // Compares all 27 bytes, including those behind the name's length, so a copy that carried over
  // just the visible text and the numbers could fail.
  EXPECT_TRUE(std::equal(weaponBytes.begin(), weaponBytes.end(), bytes.begin() + 93));
  EXPECT_TRUE(std::equal(shipBytes.begin(), shipBytes.end(), bytes.begin() + 164));
  // KnownPlanets starts at 57 within the ship and the ship at 164 within the player; planet 3 is
  // element 2, which gives byte 223.
  EXPECT_EQ(bytes[164 + 57 + 2], 1) << "planet 3 known at 220+3";
}

TEST(Records, RecordSurvivesBytesRoundTripUnchanged) {
  std::vector<char> image(289);
  // Fills the record with values no game would write: byte 31, the length of LastName, becomes 134
  // although the field holds 30 characters. Loading and storing must not clamp lengths or turn odd
  // Bool bytes into 0 or 1.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 37 + 11);
  const auto player = FromBytes<PlayerRecord>(image);
  const auto back = ToBytes(player);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), image.begin()));
}

TEST(Records, ShortSpanIsRefused) {
  // One byte short of the 289 a player record takes, the closest size that must be refused.
  const std::vector<char> image(288);
  EXPECT_THROW((void)FromBytes<PlayerRecord>(image), std::length_error);
}

TEST(Records, NumbersOutsideTheirRangeAreRefused) {
  PlayerRecord player{};
  SlotTable table{};
  // The player forwards to its ship, so this also covers the ship's own check. The numbers tried
  // lie just outside each end of the range; 0 would otherwise become index -1.
  EXPECT_THROW((void)player.KnownPlanet(0), std::out_of_range);
  EXPECT_THROW((void)player.KnownPlanet(22), std::out_of_range);
  EXPECT_THROW((void)table.Slot(0), std::out_of_range);
  EXPECT_THROW((void)table.Slot(101), std::out_of_range);
}

TEST(Records, ReadRecordsReportsACutOffLastRecord) {
  struct Case {
    std::size_t Bytes;
    std::size_t Records;
    std::size_t Trailing;
  };
  // Covers an empty file, one byte too few, an exact fit, and a full set with a fragment: 68 * 21
  // + 5 is 1433 bytes, giving 21 records and 5 bytes left over.
  for (const Case c : {Case{0, 0, 0}, Case{67, 0, 67}, Case{68, 1, 0}, Case{68 * 21 + 5, 21, 5}}) {
    std::vector<char> image(c.Bytes);
    // Each byte holds the 1-based number of the record it falls in, so bytes 0 to 67 are 1 and
    // bytes 68 to 135 are 2. A wrong stride in ReadRecords would show up as a wrong number.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i / 68 + 1);
    const auto read = ReadRecords<PlanetRecord>(image);
    EXPECT_EQ(read.Records.size(), c.Records) << c.Bytes << " bytes";
    EXPECT_EQ(read.TrailingBytes, c.Trailing) << c.Bytes << " bytes";
    for (std::size_t k = 0; k < read.Records.size(); ++k) {
      // Length is the record's first byte, read raw. It reaches 21 here, more than the 15
      // characters of the name, so View would not serve for this check.
      EXPECT_EQ(read.Records[k].Name.Length, k + 1) << "record " << k << " from its own bytes";
    }
  }
}

TEST(Records, NoWeaponAndNoArmorAreWhatTheShopsTestFor) {
  PlayerRecord player{};
  player.Weapon.WeaponName.Set("Ion Blade");
  player.Weapon.WeaponCost = 50;
  player.Armor.ArmorName.Set("Mesh");
  player.Armor.ArmorClass = -3;
  EXPECT_TRUE(CarriesWeapon(player));
  EXPECT_TRUE(WearsArmor(player));
  SetNoWeapon(player.Weapon);
  SetNoArmor(player.Armor);
  EXPECT_FALSE(CarriesWeapon(player));
  EXPECT_FALSE(WearsArmor(player));
  EXPECT_EQ(player.Weapon.WeaponCost, 0);
  EXPECT_EQ(player.Armor.ArmorClass, 10);
  // "None" overwrites the first four characters of "Ion Blade" and leaves the 'B' at index 4.
  // CarriesWeapon still answered false above because the comparison stops at the length.
  EXPECT_EQ(player.Weapon.WeaponName.Bytes[4], 'B') << "bytes behind the name are kept";
  player.Weapon.WeaponName.Set("none");
  EXPECT_TRUE(CarriesWeapon(player)) << "the name test is case-sensitive";
}

TEST(Records, IntegerFieldsAssignAndCountLikePlainOnes) {
  PlayerRecord player{};
  player.Credits = 1000;
  player.Credits -= 250;
  player.Credits += 5;
  player.Wins++;
  ++player.Wins;
  player.HitPoints = 32767;
  // 32767 + 1 is worked out in long long as 32768 and then cut to 16 bits, which gives -32768.
  player.HitPoints += 1;  // the stored 16 bits wrap, as the file's writer saw it
  EXPECT_EQ(player.Credits, 755);
  EXPECT_EQ(player.Wins, 2);
  EXPECT_EQ(player.HitPoints, -32768);
  const auto bytes = ToBytes(player);
  EXPECT_EQ(static_cast<unsigned char>(bytes[263]), 0xF3);  // 755 = 0x02F3, low byte first
  EXPECT_EQ(static_cast<unsigned char>(bytes[264]), 0x02);
  // The explicit type converts the packed field to a plain integer first; left to deduce it,
  // std::min would see two different types and not compile.
  EXPECT_EQ(std::min<std::int32_t>(player.Credits, 100), 100);
}

TEST(PStr, SetKeepsTheBytesBehindTheNewLength) {
  Str14 alias{};
  alias.Set("Longername");
  alias.Set("Bo");
  EXPECT_EQ(alias.View(), "Bo");
  // Reads ten raw characters regardless of the length: "Bo" replaced the first two of "Longername"
  // and the other eight remain.
  EXPECT_EQ(std::string(alias.Bytes, 10), "Bongername");
  const auto bytes = ToBytes(alias);
  EXPECT_EQ(bytes[0], 2);
  // In the stored form the length comes first, so byte 3 is the third character, a leftover that
  // goes to the file with the record.
  EXPECT_EQ(bytes[3], 'n');
}

TEST(PStr, SetCutsTextToTheField) {
  Str12 text{};
  text.Set("abcdefghijklmnop");
  // Sixteen letters go in and twelve fit; the length must record what was stored, not what was
  // offered.
  EXPECT_EQ(text.Length, 12);
  EXPECT_EQ(text.View(), "abcdefghijkl");
}

TEST(PStr, DamagedLengthByteIsClamped) {
  // A length of 200 in a 15-character field: only the field's own bytes are read.
  const auto planet = FromBytes<PlanetRecord>(Image(
      68, 0, {200, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 7}));
  // The fifteen letters fill the field up to byte 15. Trusting the length of 200 would run on into
  // the 7 at byte 16, which belongs to MonsterTier.
  EXPECT_EQ(planet.Name.View(), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(planet.MonsterTier, 7);
}

TEST(PStr, ComparesOnlyTheTextInUse) {
  Str20 a{};
  Str20 b{};
  a.Set("Phaser xx");
  b.Set("Phaser yy");
  // The shorter text leaves " xx" behind in one field and " yy" in the other, so comparing the raw
  // bytes would call them different.
  a.Set("Phaser");
  b.Set("Phaser");
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "Phaser");
  // A shared beginning is not enough: the lengths must agree too, here and in the comparison that
  // ignores case.
  EXPECT_FALSE(a == "Phase");
  EXPECT_TRUE(a.EqualsIgnoreCase("PHASER"));
  EXPECT_FALSE(a.EqualsIgnoreCase("PHASERS"));
}

}  // namespace
