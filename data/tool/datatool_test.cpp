#include "data/tool/datatool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/hidden_keys.h"
#include "common/records.h"
#include "common/testing/game_dir.h"
#include "data/tool/screens.h"
#include "door/control.h"
#include "door/testing/text.h"

namespace fs = std::filesystem;

namespace datatool {
namespace {

using door::testing::Joined;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Spill(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every regular, visible file of a directory by name.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Every build of a new directory draws its own sample zyr.ctl; it is not shipped content.
    if (entry.is_regular_file() && !name.starts_with(".") && name != "zyr.ctl")
      files[name] = Slurp(entry.path());
  }
  return files;
}

// One record of a source: keys and their TOML values, in order.
using Fields = std::vector<std::pair<std::string, std::string>>;

void Set(Fields& fields, const std::string& key, const std::string& value) {
  for (auto& [k, v] : fields) {
    if (k == key) {
      v = value;
      return;
    }
  }
  fields.emplace_back(key, value);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Small sources the game can run on: every catalogue at the size the game needs, every screen
// a few lines, every text file one line.
struct Sources {
  std::map<std::string, std::vector<Fields>> Catalogues;  // by source file name
  std::map<char, std::string> Screens;
  std::map<std::string, std::string> Texts;
  std::map<std::string, std::string> ExtraScreenFiles;  // written under their own names

  static Sources Valid() {
    Sources s;
    for (int k = 1; k <= 21; ++k) {
      const int galaxy = k <= 11 ? 1 : k <= 14 ? 2 : 3;
      s.Catalogues["planets.toml"].push_back({{"Name", Quote("World " + std::to_string(k))},
                                              {"MonsterTier", std::to_string(k)},
                                              {"Number", std::to_string(k)},
                                              {"Galaxy", std::to_string(galaxy)}});
    }
    for (int k = 0; k < 210; ++k) {
      const int tier = k / 10 + 1;
      s.Catalogues["monsters.toml"].push_back({{"Name", Quote("Thug " + std::to_string(k))},
                                               {"Strength", "12"},
                                               {"Dexterity", "12"},
                                               {"Agility", "12"},
                                               {"HitPoints", std::to_string(10 * tier)},
                                               {"ArmorClass", "5"},
                                               {"Credits", std::to_string(20 * tier)},
                                               {"PunchMax", "3"},
                                               {"KickMax", "4"},
                                               {"WeaponMax", "6"},
                                               {"SpecialMax", "8"},
                                               {"WeaponName", Quote("club")},
                                               {"SpecialName", Quote("Head Butt")},
                                               {"ExperienceAward", std::to_string(30 * tier)},
                                               {"Level", std::to_string(tier)},
                                               {"Race", Quote("R")}});
    }
    for (int k = 1; k <= 3; ++k) {
      s.Catalogues["weapons.toml"].push_back({{"WeaponName", Quote("Blade " + std::to_string(k))},
                                              {"WeaponDamage", std::to_string(k)},
                                              {"WeaponMultiplier", "3"},
                                              {"WeaponCost", std::to_string(100 * k)}});
      s.Catalogues["armor.toml"].push_back({{"ArmorName", Quote("Vest " + std::to_string(k))},
                                            {"ArmorClass", std::to_string(8 - 3 * k)},
                                            {"ArmorCost", std::to_string(150 * k)}});
    }
    for (int k = 1; k <= 11; ++k) {
      s.Catalogues["items.toml"].push_back(
          {{"Name", Quote("Item " + std::to_string(k))}, {"Cost", std::to_string(50 * k)}});
    }
    for (int k = 0; k < 8; ++k) {
      s.Catalogues["ships.toml"].push_back(
          {{"Model", Quote(std::string("Class ") + static_cast<char>('A' + k))},
           {"Cost", std::to_string(10000 * (k + 1))},
           {"Speed", std::to_string(8 - k)},
           {"Class", Quote(std::string(1, static_cast<char>('A' + k)))},
           {"Text", Quote("plate")},
           {"ShieldCapacity", std::to_string(100 * (k + 1))},
           {"FighterCapacity", std::to_string(5 * k)}});
    }
    for (int k = 1; k <= 20; ++k) {
      s.Catalogues["enemies.toml"].push_back({{"ShipModel", Quote("Raider")},
                                              {"ShipName", Quote("R-" + std::to_string(k))},
                                              {"ShipCost", std::to_string(500 * k)},
                                              {"HasShockCannons", "false"},
                                              {"HasLaserCannons", "true"},
                                              {"HasTurbolasers", "false"},
                                              {"HasPhaserBanks", "false"},
                                              {"Torpedoes", "0"},
                                              {"ShieldPoints", std::to_string(40 * k)}});
    }
    for (int k = 1; k <= 3; ++k) {
      s.Catalogues["trivia.toml"].push_back(
          {{"Question", Quote("Question " + std::to_string(k) + "?")},
           {"ChoiceOne", Quote("a")},
           {"ChoiceTwo", Quote("b")},
           {"ChoiceThree", Quote("c")},
           {"CorrectChoice", Quote(std::to_string(k))}});
    }
    for (const auto& rule : SectionRules()) {
      s.Screens[rule.Letter] =
          "\x1B[1;36m\xC9\xCD\xCD\xBB " + std::string(rule.Word) + "\r\n\x1B[0m[Q]uit\r\n";
    }
    s.Texts["pi.dat"] = "14 !How to play\r\n7 !  Fight, heal, rise.\r\n";
    s.Texts["story.dat"] = "Long ago...\r\n";
    s.Texts["borg1.ans"] = "\x1B[32mThe cube.\r\n";
    s.Texts["borg2.ans"] = "\x1B[32mThe cube breaks.\r\n";
    s.Texts["win.dat"] = "\x1B[33mYou won.\r\n";
    return s;
  }

  void Write(const fs::path& dir) const {
    for (const auto& [name, records] : Catalogues) {
      std::string toml = "# test source\n";
      for (const auto& fields : records) {
        toml += "\n[[record]]\n";
        for (const auto& [k, v] : fields) toml += k + " = " + v + "\n";
      }
      Spill(dir / "catalogue" / name, toml);
    }
    for (const auto& [letter, bytes] : Screens)
      Spill(dir / "screens" / SectionFileName(letter), bytes);
    for (const auto& [name, bytes] : Texts) Spill(dir / "text" / name, bytes);
    for (const auto& [name, bytes] : ExtraScreenFiles) Spill(dir / "screens" / name, bytes);
  }
};

class DataTool : public ::testing::Test {
 protected:
  fs::path Dir(const std::string& name) const { return dir_.path() / name; }

  skarn::testing::TempDir dir_;
};

TEST_F(DataTool, ValidSourcesBuildAGameDirectoryThatPassesTheCheck) {
  Sources::Valid().Write(Dir("src"));
  const auto check = CheckDir(Dir("src"));
  EXPECT_TRUE(check.Ok()) << Joined(check.Faults);
  const auto build = BuildGameDir(Dir("src"), Dir("game/deep"));
  ASSERT_TRUE(build.Ok()) << Joined(build.Faults);
  const auto files = Files(Dir("game/deep"));
  EXPECT_EQ(files.at("planets.dat").size(), 21 * sizeof(PlanetRecord));
  EXPECT_EQ(files.at("monsters.dat").size(), 210 * sizeof(MonsterRecord));
  EXPECT_EQ(files.at("win.dat"), "\x1B[33mYou won.\r\n");
  EXPECT_EQ(files.at("RESOURCE.ANS").substr(0, 12), "/\x1B[1;36m\xC9\xCD\xCD\xBB");
  const auto gameCheck = CheckDir(Dir("game/deep"));
  EXPECT_TRUE(gameCheck.Ok()) << Joined(gameCheck.Faults);
  EXPECT_NE(Joined(gameCheck.Notes).find("game directory"), std::string::npos);
}

TEST_F(DataTool, ANewGameDirectoryGetsASampleControlFileAndAnExistingOneIsKept) {
  Sources::Valid().Write(Dir("src"));
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game")).Ok());
  const auto control = door::LoadControlFile(Dir("game"), "zyr.ctl");
  ASSERT_TRUE(control.Value) << control.Error;
  EXPECT_EQ(control.Value->Type, door::BbsType::Door32);
  skarn::HiddenKeys keys;
  EXPECT_EQ(skarn::ApplyHiddenKeys(keys, control.Value->Extra), "");
  EXPECT_EQ(control.Value->Extra.count("HELPKEYS"), 1u);
  EXPECT_EQ(control.Value->Extra.count("FIGHTKEYS"), 1u);
  EXPECT_EQ(control.Value->Extra.count("RESTROOMKEYS"), 1u);

  Spill(Dir("game") / "zyr.ctl", "BBSTYPE DOORSYS\r\n");
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game")).Ok());
  EXPECT_EQ(Slurp(Dir("game") / "zyr.ctl"), "BBSTYPE DOORSYS\r\n");
}

TEST_F(DataTool, BuildDumpBuildGivesTheSameBytes) {
  Sources::Valid().Write(Dir("src"));
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game1")).Ok());
  const auto dump = DumpGameDir(Dir("game1"), Dir("src2"));
  ASSERT_TRUE(dump.Ok()) << Joined(dump.Faults);
  ASSERT_TRUE(BuildGameDir(Dir("src2"), Dir("game2")).Ok());
  EXPECT_TRUE(Files(Dir("game1")) == Files(Dir("game2")));
}

// A game directory someone else wrote: bytes behind texts, reserved bytes, a damaged length,
// an odd flag byte, a cut-off record, screens out of order. Its dump still builds back the same.
TEST_F(DataTool, OddGameDirectoryDumpsAndBuildsBackTheSameBytes) {
  Sources::Valid().Write(Dir("src"));
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game1")).Ok());
  std::string planets = Slurp(Dir("game1") / "planets.dat");
  planets[68 + 10] = 'Z';                    // behind the name "World 2"
  planets[68 * 3 + 40] = '\x7F';             // reserved
  planets[68 * 4] = static_cast<char>(200);  // damaged length byte
  Spill(Dir("game1") / "planets.dat", planets);
  std::string enemies = Slurp(Dir("game1") / "enemies.dat");
  enemies[98 * 2 + 49] = 2;      // HasPhaserBanks neither 0 nor 1
  enemies[98 * 5 + 57 + 3] = 1;  // an unused KnownPlanets flag
  enemies += std::string("\x01\x02\x03", 3);
  Spill(Dir("game1") / "enemies.dat", enemies);
  Spill(Dir("game1") / "extra.txt", "shipped with the game\r\n");
  // A last section that is only its letter, with no line end.
  Spill(Dir("game1") / "RESOURCE.ANS", Slurp(Dir("game1") / "RESOURCE.ANS") + "~");
  Spill(Dir("game1") / "users.dat", std::string(289, 'u'));  // the game's own, not content

  ASSERT_TRUE(DumpGameDir(Dir("game1"), Dir("src2")).Ok());
  EXPECT_FALSE(fs::exists(Dir("src2") / "text" / "users.dat"));
  ASSERT_TRUE(BuildGameDir(Dir("src2"), Dir("game2")).Ok());
  auto before = Files(Dir("game1"));
  before.erase("users.dat");
  EXPECT_TRUE(before == Files(Dir("game2")));
}

TEST_F(DataTool, DumpKeepsSourceNamesAndRemovesWhatTheGameDirectoryLacks) {
  Sources valid = Sources::Valid();
  valid.Write(Dir("src"));
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game")).Ok());
  fs::rename(Dir("src") / "screens" / SectionFileName('h'), Dir("src") / "screens" / "68-pub.ans");
  Spill(Dir("src") / "screens" / "23-unused.ans", "never built\r\n");
  const auto dump = DumpGameDir(Dir("game"), Dir("src"));
  ASSERT_TRUE(dump.Ok()) << Joined(dump.Faults);
  EXPECT_TRUE(fs::exists(Dir("src") / "screens" / "68-pub.ans"));
  EXPECT_FALSE(fs::exists(Dir("src") / "screens" / SectionFileName('h')));
  EXPECT_FALSE(fs::exists(Dir("src") / "screens" / "23-unused.ans"));
  EXPECT_NE(Joined(dump.Notes).find("removed screens/23-unused.ans"), std::string::npos);
  EXPECT_TRUE(CheckDir(Dir("src")).Ok());
}

TEST_F(DataTool, BuildRefusesFaultySourcesAndWritesNothing) {
  Sources s = Sources::Valid();
  Set(s.Catalogues["planets.toml"][0], "Name", Quote("A name far too long"));
  s.Write(Dir("src"));
  const auto build = BuildGameDir(Dir("src"), Dir("game"));
  EXPECT_FALSE(build.Ok());
  EXPECT_NE(Joined(build.Faults).find("catalogue/planets.toml record 1"), std::string::npos);
  EXPECT_FALSE(fs::exists(Dir("game")));
}

TEST_F(DataTool, CheckRefusesBrokenSourcesWithTheRightMessage) {
  struct Case {
    const char* What;
    std::function<void(Sources&)> Break;
    const char* Expected;
  };
  const Case cases[] = {
      {"planet number", [](Sources& s) { Set(s.Catalogues["planets.toml"][4], "Number", "6"); },
       "catalogue/planets.toml record 5: Number is 6, a planet's Number must be its position 5"},
      {"text too long",
       [](Sources& s) { Set(s.Catalogues["items.toml"][2], "Name", Quote(std::string(21, 'x'))); },
       "catalogue/items.toml record 3 (line 11): Name is 21 characters long, the field holds 20"},
      {"stat too high",
       [](Sources& s) { Set(s.Catalogues["monsters.toml"][12], "Strength", "19"); },
       "catalogue/monsters.toml record 13: Strength is 19, outside 1..18"},
      {"stat zero", [](Sources& s) { Set(s.Catalogues["monsters.toml"][0], "Agility", "0"); },
       "catalogue/monsters.toml record 1: Agility is 0, outside 1..18"},
      {"correct choice",
       [](Sources& s) { Set(s.Catalogues["trivia.toml"][1], "CorrectChoice", Quote("4")); },
       "catalogue/trivia.toml record 2: CorrectChoice is not \"1\", \"2\" or \"3\""},
      {"missing section", [](Sources& s) { s.Screens.erase('>'); },
       "screens/3E-item-shock.ans: section \">\" (shock cannons information) is missing"},
      {"short planets", [](Sources& s) { s.Catalogues["planets.toml"].pop_back(); },
       "catalogue/planets.toml holds 20 records, the game needs 21"},
      {"short monsters", [](Sources& s) { s.Catalogues["monsters.toml"].resize(200); },
       "catalogue/monsters.toml holds 200 records, the game needs 210"},
      {"short enemies", [](Sources& s) { s.Catalogues["enemies.toml"].resize(19); },
       "catalogue/enemies.toml holds 19 records, the game needs 20"},
      {"short items", [](Sources& s) { s.Catalogues["items.toml"].resize(10); },
       "catalogue/items.toml holds 10 records, the game needs 11"},
      {"short ships", [](Sources& s) { s.Catalogues["ships.toml"].resize(7); },
       "catalogue/ships.toml holds 7 records, the game needs 8"},
      {"no trivia", [](Sources& s) { s.Catalogues["trivia.toml"].clear(); },
       "catalogue/trivia.toml holds 0 records, the game needs 1"},
      {"missing catalogue", [](Sources& s) { s.Catalogues.erase("armor.toml"); },
       "catalogue/armor.toml is missing"},
      {"too tall",
       [](Sources& s) {
         std::string tall;
         for (int i = 0; i < 23; ++i) tall += "row\r\n";
         s.Screens['c'] = tall;
       },
       "screens/63-status.ans: section \"c\" (player status) has 23 lines, its caller leaves it 22 "
       "(pause on row 23)"},
      {"too wide", [](Sources& s) { s.Screens['q'] = std::string(85, '-') + "\r\n"; },
       "screens/71-shipstats.ans: section \"q\": line 1 is 85 columns wide, the screen has 80"},
      {"missing text", [](Sources& s) { s.Texts.erase("borg2.ans"); }, "text/borg2.ans is missing"},
      {"galaxy", [](Sources& s) { Set(s.Catalogues["planets.toml"][11], "Galaxy", "1"); },
       "catalogue/planets.toml record 12: Galaxy is 1, planet 12 lies in galaxy 2"},
      {"tier past the monsters",
       [](Sources& s) {
         s.Catalogues["monsters.toml"].resize(210);
         Set(s.Catalogues["planets.toml"][3], "MonsterTier", "22");
       },
       "catalogue/planets.toml record 4: MonsterTier is 22, outside 1..21"},
      {"unarmed weapon",
       [](Sources& s) { Set(s.Catalogues["weapons.toml"][1], "WeaponName", Quote("None")); },
       "catalogue/weapons.toml record 2: WeaponName \"None\" is what the shop takes for no weapon"},
      {"too many weapons",
       [](Sources& s) {
         while (s.Catalogues["weapons.toml"].size() < 21) {
           s.Catalogues["weapons.toml"].push_back(s.Catalogues["weapons.toml"][0]);
         }
       },
       "catalogue/weapons.toml holds 21 records, its list shows 20 on one screen"},
      {"ninth ship",
       [](Sources& s) { s.Catalogues["ships.toml"].push_back(s.Catalogues["ships.toml"][7]); },
       "catalogue/ships.toml holds 9 records, the shipyard sells only numbers 1 to 8"},
      {"monster pays less than nothing",
       [](Sources& s) { Set(s.Catalogues["monsters.toml"][9], "Credits", "-5"); },
       "catalogue/monsters.toml record 10: Credits is -5, outside 0..2147483647"},
      {"ship class", [](Sources& s) { Set(s.Catalogues["ships.toml"][3], "Class", Quote("J")); },
       "catalogue/ships.toml record 4: Class is not a letter A..H"},
      {"free item", [](Sources& s) { Set(s.Catalogues["items.toml"][0], "Cost", "0"); },
       "catalogue/items.toml record 1: Cost is 0, outside 1..2147483647"},
      {"coloured line", [](Sources& s) { s.Texts["pi.dat"] += "plain line\r\n"; },
       "text/pi.dat: line 3 is not a coloured line"},
      {"second section file", [](Sources& s) { s.ExtraScreenFiles["68-pub.ans"] = "pub\r\n"; },
       "screens/68-pub.ans is a second file for section \"h\" (with 68-bar.ans)"},
      {"unknown source", [](Sources& s) { s.Catalogues["weapon.toml"] = {}; },
       "catalogue/weapon.toml is not a record file the game reads"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Sources s = Sources::Valid();
    c.Break(s);
    const fs::path dir = Dir("case" + std::to_string(++n));
    s.Write(dir);
    const auto check = CheckDir(dir);
    EXPECT_FALSE(check.Ok()) << c.What;
    EXPECT_NE(Joined(check.Faults).find(c.Expected), std::string::npos)
        << c.What << "\nexpected: " << c.Expected << "\ngot:\n"
        << Joined(check.Faults);
    EXPECT_EQ(check.Faults.size(), 1u) << c.What << ": one fault, one message\n"
                                       << Joined(check.Faults);
  }
}

TEST_F(DataTool, CheckRefusesBrokenGameDirectoriesWithTheRightMessage) {
  struct Case {
    const char* What;
    std::function<void(const fs::path&)> Break;
    const char* Expected;
  };
  const Case cases[] = {
      {"cut-off record",
       [](const fs::path& g) {
         std::string m = Slurp(g / "monsters.dat");
         Spill(g / "monsters.dat", m.substr(0, m.size() - 5));
       },
       "monsters.dat is 165685 bytes, not a whole number of 789-byte records"},
      {"damaged length",
       [](const fs::path& g) {
         std::string p = Slurp(g / "planets.dat");
         p[68 * 2] = static_cast<char>(200);
         Spill(g / "planets.dat", p);
       },
       "planets.dat record 3: Name has a length byte of 200 in a field of 15 characters"},
      {"missing screen file", [](const fs::path& g) { fs::remove(g / "RESOURCE.ANS"); },
       "RESOURCE.ANS is missing"},
      {"lines after another section",
       [](const fs::path& g) {
         Spill(g / "RESOURCE.ANS", Slurp(g / "RESOURCE.ANS") + "aagain\r\n");
       },
       "lines of section \"a\" come again after other sections and can never be shown"},
      {"missing records", [](const fs::path& g) { fs::remove(g / "ships.dat"); },
       "ships.dat is missing"},
      {"bad race",
       [](const fs::path& g) {
         std::string m = Slurp(g / "monsters.dat");
         m[789 * 7 + 788] = 'X';
         Spill(g / "monsters.dat", m);
       },
       "monsters.dat record 8: Race is not one of H K C R F V"},
      // Files the game writes as it runs, judged by the game's own readers.
      {"settings cut short",
       [](const fs::path& g) { Spill(g / "sysop.cfg", std::string(100, '\x05')); },
       "sysop.cfg is damaged (100 bytes where 533 belong)"},
      {"settings of no days",
       [](const fs::path& g) { Spill(g / "sysop.cfg", std::string(533, '\xff')); },
       "sysop.cfg is damaged (DaysUntilDelete is -1 where at least 1 belongs)"},
      {"players cut off",
       [](const fs::path& g) { Spill(g / "users.dat", std::string(289 * 2 + 40, 'A')); },
       "users.dat is damaged (40 bytes of a cut-off record at its end)"},
      {"date cut inside", [](const fs::path& g) { Spill(g / "misc.dat", "2027\r\n"); },
       "misc.dat is damaged (it should hold three whole lines: year, month, day)"},
  };
  Sources::Valid().Write(Dir("src"));
  int n = 0;
  for (const auto& c : cases) {
    const fs::path game = Dir("game" + std::to_string(++n));
    ASSERT_TRUE(BuildGameDir(Dir("src"), game).Ok());
    c.Break(game);
    const auto check = CheckDir(game);
    EXPECT_FALSE(check.Ok()) << c.What;
    EXPECT_NE(Joined(check.Faults).find(c.Expected), std::string::npos)
        << c.What << "\nexpected: " << c.Expected << "\ngot:\n"
        << Joined(check.Faults);
  }
}

// The shipped content under data/: it builds, and its dump builds back to the same bytes.
TEST_F(DataTool, ShippedDataRoundTripsByteForByte) {
  const fs::path data = fs::path(SKARN_SOURCE_DIR) / "data";
  if (!fs::is_directory(data / "catalogue")) GTEST_SKIP() << "no data/catalogue in this tree";
  const auto build = BuildGameDir(data, Dir("game1"));
  ASSERT_TRUE(build.Ok()) << Joined(build.Faults);
  const auto dump = DumpGameDir(Dir("game1"), Dir("src"));
  ASSERT_TRUE(dump.Ok()) << Joined(dump.Faults);
  ASSERT_TRUE(BuildGameDir(Dir("src"), Dir("game2")).Ok());
  const auto first = Files(Dir("game1"));
  const auto second = Files(Dir("game2"));
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    EXPECT_TRUE(second.count(name) && second.at(name) == bytes) << name << " differs";
  }
}

// What ships must be what the game needs: both the sources and the game directory built from them.
TEST_F(DataTool, ShippedDataPassesTheCheck) {
  const fs::path data = fs::path(SKARN_SOURCE_DIR) / "data";
  if (!fs::is_directory(data / "catalogue")) GTEST_SKIP() << "no data/catalogue in this tree";
  const auto sources = CheckDir(data);
  EXPECT_TRUE(sources.Ok()) << Joined(sources.Faults);
  ASSERT_TRUE(BuildGameDir(data, Dir("game")).Ok());
  const auto game = CheckDir(Dir("game"));
  EXPECT_TRUE(game.Ok()) << Joined(game.Faults);
}

}  // namespace
}  // namespace datatool
