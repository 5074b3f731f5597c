#include "data/tool/catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "common/records.h"
#include "door/testing/text.h"

namespace datatool {
namespace {

using door::testing::Joined;

const CatalogueLayout& Layout(std::string_view file) {
  const CatalogueLayout* layout = FindCatalogueByFile(file);
  EXPECT_NE(layout, nullptr) << file;
  return *layout;
}

TEST(Catalogue, SourceFieldsLandAtTheirRecordOffsets) {
  const auto encoded = EncodeCatalogue(Layout(PlanetsFileName), R"(
[[record]]
Name = "Haven"
MonsterTier = 1
Number = 1
Galaxy = 1

[[record]]
Name = "Dr\u00e4ken"
MonsterTier = 7
Number = 2
Galaxy = 3
)");
  ASSERT_EQ(Joined(encoded.Faults), "");
  ASSERT_EQ(encoded.Image.size(), 2 * 68u);
  const auto planets = ReadRecords<PlanetRecord>(std::span<const char>(encoded.Image)).Records;
  EXPECT_EQ(planets[1].Name.View(), "Dr\x84ken") << "UTF-8 becomes CP437";
  EXPECT_EQ(encoded.Image[68 + 16], 7);
  EXPECT_EQ(encoded.Image[68 + 17], 2);
  EXPECT_EQ(encoded.Image[68 + 18], 3);
}

TEST(Catalogue, IntegersAndLettersOfEveryWidth) {
  const auto encoded = EncodeCatalogue(Layout(MonstersFileName), R"(
[[record]]
Name = "Dock Brawler"
Strength = 18
Dexterity = 1
Agility = 12
HitPoints = -2
ArmorClass = -19
Credits = 2000000000
PunchMax = 255
KickMax = 4
WeaponMax = 300
SpecialMax = 12
WeaponName = "pipe"
SpecialName = "Head Butt"
ExperienceAward = 65535
Level = 21
Race = "K"
)");
  ASSERT_EQ(Joined(encoded.Faults), "");
  const auto m = FromBytes<MonsterRecord>(std::span<const char>(encoded.Image));
  EXPECT_EQ(m.Strength, 18);
  EXPECT_EQ(m.HitPoints, -2);
  EXPECT_EQ(m.ArmorClass, -19);
  EXPECT_EQ(m.Credits, 2000000000);
  EXPECT_EQ(m.PunchMax, 255);
  EXPECT_EQ(m.WeaponMax, 300);
  EXPECT_EQ(m.ExperienceAward, 65535);
  EXPECT_EQ(m.Race, 'K');
  EXPECT_EQ(m.SpecialName.View(), "Head Butt");
}

// A record image with everything odd a real game directory may hold: bytes behind text lengths,
// a damaged length byte, reserved bytes, flag bytes other than 0 and 1, a cut-off last record.
TEST(Catalogue, DumpOfOddRecordsBuildsBackTheSameBytes) {
  struct Case {
    std::string_view File;
    std::size_t Records;
    std::size_t Trailing;
  };
  const Case cases[] = {{PlanetsFileName, 3, 0},  {MonstersFileName, 2, 100},
                        {WeaponsFileName, 4, 26}, {ArmorFileName, 2, 0},
                        {ItemsFileName, 2, 1},    {ShipsFileName, 3, 0},
                        {EnemiesFileName, 3, 97}, {TriviaFileName, 2, 0}};
  for (const auto& c : cases) {
    const CatalogueLayout& layout = Layout(c.File);
    std::string image(c.Records * layout.RecordSize + c.Trailing, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
      image[i] = static_cast<char>((i * 131 + 7) % 256);
    }
    if (c.Records > 1) image[layout.RecordSize] = 0;  // an empty text with bytes behind it
    const std::string source = DecodeCatalogue(layout, image);
    const auto rebuilt = EncodeCatalogue(layout, source);
    EXPECT_EQ(Joined(rebuilt.Faults), "") << c.File << "\n" << source;
    EXPECT_TRUE(rebuilt.Image == image) << c.File << "\n" << source;
  }
}

TEST(Catalogue, DumpShowsPlainRecordsPlainly) {
  PlanetRecord planet{};
  planet.Name.Set("Haven");
  planet.MonsterTier = 1;
  planet.Number = 1;
  planet.Galaxy = 1;
  const auto bytes = ToBytes(planet);
  const std::string source = DecodeCatalogue(Layout(PlanetsFileName), {bytes.data(), bytes.size()});
  EXPECT_NE(source.find("[[record]]\nName = \"Haven\"\nMonsterTier = 1\nNumber = 1\nGalaxy = 1\n"),
            std::string::npos)
      << source;
  EXPECT_EQ(source.find("Tail"), std::string::npos) << "no tail for zero bytes";
  EXPECT_EQ(source.find("Reserved"), std::string::npos) << "no reserved for zero bytes";

  ShipBlock enemy{};
  enemy.ShipModel.Set("Raider");
  enemy.HasPhaserBanks = 1;
  const auto enemyBytes = ToBytes(enemy);
  const std::string enemySource =
      DecodeCatalogue(Layout(EnemiesFileName), {enemyBytes.data(), enemyBytes.size()});
  EXPECT_NE(enemySource.find("HasPhaserBanks = true\n"), std::string::npos) << enemySource;
  EXPECT_EQ(enemySource.find("KnownPlanets"), std::string::npos) << "unused and zero: left out";
}

TEST(Catalogue, BadSourcesAreRefusedWithTheRecordAndKey) {
  struct Case {
    std::string_view File;
    const char* Toml;
    const char* Expected;
  };
  const Case cases[] = {
      {PlanetsFileName,
       "[[record]]\nName = \"Sixteen letters!\"\nMonsterTier = 1\nNumber = 1\nGalaxy = 1\n",
       "planets.toml record 1 (line 1): Name is 16 characters long, the field holds 15"},
      {PlanetsFileName, "[[record]]\nName = \"A\"\nMonsterTier = 256\nNumber = 1\nGalaxy = 1\n",
       "record 1 (line 1): MonsterTier is 256, outside 0..255"},
      {PlanetsFileName, "[[record]]\nName = \"A\"\nMonsterTier = 1\nNumber = 1\n",
       "record 1 (line 1): Galaxy is missing"},
      {PlanetsFileName,
       "[[record]]\nName = \"A\"\nMonsterTier = 1\nNumber = 1\nGalaxy = 1\nGalxy = 2\n",
       "record 1 (line 1): Galxy is not a field of this record"},
      {PlanetsFileName, "[[record]]\nName = 5\nMonsterTier = 1\nNumber = 1\nGalaxy = 1\n",
       "Name must be a text in quotes"},
      {PlanetsFileName, "[[record]]\nName = \"\u20AC\"\nMonsterTier = 1\nNumber = 1\nGalaxy = 1\n",
       "Name character"},
      {PlanetsFileName, "[[record]\nName = \"A\"\n", "planets.toml line 1:"},
      {PlanetsFileName, "Name = \"A\"\n", "unknown key Name"},
      {TriviaFileName,
       "[[record]]\nQuestion = \"Q\"\nChoiceOne = \"a\"\nChoiceTwo = \"b\"\nChoiceThree = \"c\"\n"
       "CorrectChoice = \"12\"\n",
       "CorrectChoice must be exactly one character"},
      {WeaponsFileName,
       "[[record]]\nWeaponName = \"Knife\"\nWeaponDamage = 1\nWeaponMultiplier = 2\n"
       "WeaponCost = 3000000000\n",
       "WeaponCost is 3000000000, outside -2147483648..2147483647"},
      {EnemiesFileName,
       "[[record]]\nShipModel = \"M\"\nShipName = \"N\"\nShipCost = 1\nHasShockCannons = \"yes\"\n"
       "HasLaserCannons = false\nHasTurbolasers = false\nHasPhaserBanks = false\nTorpedoes = 0\n"
       "ShieldPoints = 5\n",
       "HasShockCannons must be true or false"},
      {PlanetsFileName,
       "[[record]]\nName = \"Abc\"\nNameTail = \"0102030405060708090A0B0C0D\"\nMonsterTier = 1\n"
       "Number = 1\nGalaxy = 1\n",
       "NameTail holds 13 bytes, only 12 follow the text"},
  };
  for (const auto& c : cases) {
    const auto encoded = EncodeCatalogue(Layout(c.File), c.Toml);
    EXPECT_NE(Joined(encoded.Faults).find(c.Expected), std::string::npos)
        << "expected: " << c.Expected << "\ngot: " << Joined(encoded.Faults);
  }
}

}  // namespace
}  // namespace datatool
