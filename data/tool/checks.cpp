// What the game needs of its shipped files: enough records, values inside the ranges its rules
// read, and screens that fit where they are shown.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/records.h"
#include "data/tool/catalogue.h"
#include "data/tool/datatool.h"
#include "data/tool/screens.h"

namespace datatool {
namespace {

// Limits on the number of whole records in one file. Why and WhyNoMore go word for word into the
// fault messages, so they must read well there.
struct CatalogueNeeds {
  std::string_view FileName;
  std::size_t MinRecords;
  std::size_t MaxRecords;  // 0: no limit
  std::string_view Why;
  std::string_view WhyNoMore = {};  // past MaxRecords; empty: the list no longer fits the screen
};

// The shop lists are drawn without paging: two heading lines, the records, a blank line and the
// prompt must fit 24 rows.
constexpr std::size_t ShopListRows = 24 - 4;

// Each FileName must also have a CatalogueLayout, because CheckCatalogue uses the layout it finds
// without testing it. Equal limits, as for the ships, demand an exact count.
constexpr CatalogueNeeds Needs[] = {
    {PlanetsFileName, PlanetCount, 0, "one per planet, 1 to 21", {}},
    {MonstersFileName,
     PlanetCount* MonstersPerTier,
     0,
     "ten street opponents for each of 21 tiers",
     {}},
    {WeaponsFileName, 1, ShopListRows, "the shop sells from it", {}},
    {ArmorFileName, 1, ShopListRows, "the shop sells from it", {}},
    {ItemsFileName, 11, ShopListRows, "the eleven items of Star Blazers", {}},
    // The purchase prompt takes the digits 1 to 8 only: a ninth ship would be listed, never sold.
    {ShipsFileName, 8, 8, "the eight ship classes A to H",
     "the shipyard sells only numbers 1 to 8"},
    {EnemiesFileName, 20, 0, "one enemy for each jump from planet 1 to 20", {}},
    {TriviaFileName, 1, 0, "the trivia machine asks from it", {}},
};

// What CheckTextFile passes on to CheckTypedText. FileName is also the key under which the text is
// looked up in the content's Files.
struct TextNeeds {
  std::string_view FileName;
  int MaxLines;  // 0: shown by a pager
  bool ColouredLines;
};

constexpr TextNeeds Texts[] = {
    {"pi.dat", 0, true},       // instructions, coloured-line pager
    {"story.dat", 0, false},   // story, plain pager
    {"borg1.ans", 23, false},  // typed, then the battle goes on below
    {"borg2.ans", 23, false},  // typed, pause on row 24
    {"win.dat", 23, false},    // typed, pause on row 24
};

// Gathers the faults of one set of files and carries on after each, so a single run reports as
// many as it can. Make a new object for each run, since Run gives its list away.
class Checker {
 public:
  Checker(const GameContent& content, bool fromSources)
      : content_(content), fromSources_(fromSources) {}

  // Faults come out in the order of these calls: record counts first, then values, then screens
  // and texts. The value checks say nothing about a missing file, because CheckCatalogue has
  // already dealt with it.
  std::vector<std::string> Run() {
    for (const auto& needs : Needs) CheckCatalogue(needs);
    CheckPlanets();
    CheckMonsters();
    CheckWeapons();
    CheckArmor();
    CheckItems();
    CheckShips();
    CheckEnemies();
    CheckTrivia();
    CheckScreenFile();
    for (const auto& text : Texts) CheckTextFile(text);
    // A member is not moved by a plain return; without std::move the whole list would be copied.
    return std::move(faults_);
  }

 private:
  // Names the file a user would have to edit. For planets.dat that is catalogue/planets.toml when
  // building from sources and planets.dat itself otherwise; a file without a layout, such as
  // pi.dat, becomes text/pi.dat.
  std::string NameOf(std::string_view fileName) const {
    const CatalogueLayout* layout = FindCatalogueByFile(fileName);
    if (fromSources_ && layout) return "catalogue/" + std::string(layout->SourceName);
    if (fromSources_) return "text/" + std::string(fileName);
    return std::string(fileName);
  }

  // Reports a fault in one record, counted from 1 as in FaultyRecords. A record listed there is
  // skipped: its source already has a fault, so its bytes may be incomplete and a second message
  // about them would mislead. Faults about a whole file go straight into faults_ and miss this
  // filter.
  void Fault(std::string_view fileName, std::size_t record, const std::string& what) {
    const auto faulty = content_.FaultyRecords.find(std::string(fileName));
    if (faulty != content_.FaultyRecords.end() && faulty->second.count(record) != 0) return;
    faults_.push_back(NameOf(fileName) + " record " + std::to_string(record) + ": " + what);
  }

  // Gives null for an absent file. The pointer leads into content_, so it is good only as long as
  // the content lives and its map entry stays.
  const std::string* File(std::string_view name) const {
    const auto it = content_.Files.find(std::string(name));
    return it == content_.Files.end() ? nullptr : &it->second;
  }

  void CheckCatalogue(const CatalogueNeeds& needs) {
    const std::string* image = File(needs.FileName);
    const CatalogueLayout* layout = FindCatalogueByFile(needs.FileName);
    if (!image) {
      // A file listed as Unreadable is not absent, so it must not be called missing. In both cases
      // there is nothing to count.
      if (content_.Unreadable.count(std::string(needs.FileName)) == 0) {
        faults_.push_back(NameOf(needs.FileName) + " is missing");
      }
      return;
    }
    // The division drops a cut-off last record: 150 bytes of 68-byte planets count as 2, with 14
    // left over. The remainder gets its own fault, and the count checks still go on.
    const std::size_t count = image->size() / layout->RecordSize;
    if (image->size() % layout->RecordSize != 0) {
      faults_.push_back(NameOf(needs.FileName) + " is " + std::to_string(image->size()) +
                        " bytes, not a whole number of " + std::to_string(layout->RecordSize) +
                        "-byte records");
    }
    if (count < needs.MinRecords) {
      faults_.push_back(NameOf(needs.FileName) + " holds " + std::to_string(count) +
                        " records, the game needs " + std::to_string(needs.MinRecords) + " (" +
                        std::string(needs.Why) + ")");
    }
    if (needs.MaxRecords > 0 && count > needs.MaxRecords) {
      // With no WhyNoMore the reason is the screen: 21 weapons are reported with "its list shows
      // 20 on one screen".
      const std::string why =
          needs.WhyNoMore.empty()
              ? "its list shows " + std::to_string(needs.MaxRecords) + " on one screen"
              : std::string(needs.WhyNoMore);
      faults_.push_back(NameOf(needs.FileName) + " holds " + std::to_string(count) + " records, " +
                        why);
    }
  }

  // A missing file gives an empty list, so the loops of the callers do not run and no second
  // message appears.
  template <FixedRecord R>
  std::vector<R> Records(std::string_view fileName) const {
    const std::string* image = File(fileName);
    if (!image) return {};
    return ReadRecords<R>(std::span<const char>(image->data(), image->size())).Records;
  }

  template <std::size_t N>
  void CheckText(std::string_view file, std::size_t record, std::string_view field,
                 const PStr<N>& text, bool required) {
    // The length byte can hold up to 255 whatever N is, so in a field of 15 characters the values
    // 16 to 255 are damage. This is tested first, and even for optional texts, because a text with
    // such a length cannot be judged further.
    if (text.Length > N) {
      Fault(file, record,
            std::string(field) + " has a length byte of " + std::to_string(text.Length) +
                " in a field of " + std::to_string(N) + " characters");
    } else if (required && text.Empty()) {
      Fault(file, record, std::string(field) + " is empty");
    }
  }

  // Both limits are allowed values. The parameters are long long so that bytes, 16-bit and 32-bit
  // fields all arrive with their value and sign unchanged.
  void CheckRange(std::string_view file, std::size_t record, std::string_view field, long long v,
                  long long lo, long long hi) {
    if (v >= lo && v <= hi) return;
    Fault(file, record,
          std::string(field) + " is " + std::to_string(v) + ", outside " + std::to_string(lo) +
              ".." + std::to_string(hi));
  }

  void CheckPlanets() {
    const auto planets = Records<PlanetRecord>(PlanetsFileName);
    for (std::size_t i = 0; i < planets.size(); ++i) {
      const auto& p = planets[i];
      const std::size_t n = i + 1;
      CheckText(PlanetsFileName, n, "Name", p.Name, true);
      // n is the 1-based position, so moving or inserting a planet means renumbering those behind
      // it.
      if (p.Number != n) {
        Fault(PlanetsFileName, n,
              "Number is " + std::to_string(p.Number) +
                  ", a planet's Number must be its position " + std::to_string(n));
      }
      CheckRange(PlanetsFileName, n, "MonsterTier", p.MonsterTier, 1, PlanetCount);
      // The warp's wormholes take planets 1-11, 12-14 and 15-21 as the three galaxies.
      const int galaxy = n <= 11 ? 1 : n <= 14 ? 2 : 3;
      // Records past the last planet are allowed by the table above but belong to no galaxy, so
      // only their other fields are checked. Planet 12 must be in galaxy 2, planet 15 in galaxy 3.
      if (n <= PlanetCount && p.Galaxy != galaxy) {
        Fault(PlanetsFileName, n,
              "Galaxy is " + std::to_string(p.Galaxy) + ", planet " + std::to_string(n) +
                  " lies in galaxy " + std::to_string(galaxy));
      }
    }
  }

  // Capitals only. The view ends before the literal's closing zero, so a Race byte of 0 is refused
  // too.
  static bool IsRace(char c) {
    return std::string_view("HKCRFV").find(c) != std::string_view::npos;
  }

  // Narrower than what the encoder accepts: HitPoints of -2 can be stored in a record but are
  // refused here. ArmorClass, the Max fields and ExperienceAward have no limits at this point.
  void CheckMonsters() {
    const auto monsters = Records<MonsterRecord>(MonstersFileName);
    for (std::size_t i = 0; i < monsters.size(); ++i) {
      const auto& m = monsters[i];
      const std::size_t n = i + 1;
      CheckText(MonstersFileName, n, "Name", m.Name, true);
      CheckText(MonstersFileName, n, "WeaponName", m.WeaponName, true);
      CheckText(MonstersFileName, n, "SpecialName", m.SpecialName, true);
      CheckRange(MonstersFileName, n, "Strength", m.Strength, 1, 18);
      CheckRange(MonstersFileName, n, "Dexterity", m.Dexterity, 1, 18);
      CheckRange(MonstersFileName, n, "Agility", m.Agility, 1, 18);
      CheckRange(MonstersFileName, n, "Level", m.Level, 1, PlanetCount);
      CheckRange(MonstersFileName, n, "HitPoints", m.HitPoints, 1, INT16_MAX);
      // Paid to the winner: a negative sum would take credits for a win.
      CheckRange(MonstersFileName, n, "Credits", m.Credits, 0, INT32_MAX);
      if (!IsRace(m.Race)) Fault(MonstersFileName, n, "Race is not one of H K C R F V");
    }
  }

  void CheckWeapons() {
    const auto weapons = Records<WeaponRecord>(WeaponsFileName);
    for (std::size_t i = 0; i < weapons.size(); ++i) {
      const auto& w = weapons[i];
      const std::size_t n = i + 1;
      CheckText(WeaponsFileName, n, "WeaponName", w.WeaponName, true);
      if (w.WeaponName == "None") {
        Fault(WeaponsFileName, n, "WeaponName \"None\" is what the shop takes for no weapon");
      }
      CheckRange(WeaponsFileName, n, "WeaponDamage", w.WeaponDamage, 1, 255);
      CheckRange(WeaponsFileName, n, "WeaponMultiplier", w.WeaponMultiplier, 1, 255);
      // A price of 0 passes here and for armour, but not for items, where the price is a divisor.
      CheckRange(WeaponsFileName, n, "WeaponCost", w.WeaponCost, 0, INT32_MAX);
    }
  }

  void CheckArmor() {
    const auto armor = Records<ArmorRecord>(ArmorFileName);
    for (std::size_t i = 0; i < armor.size(); ++i) {
      const auto& a = armor[i];
      const std::size_t n = i + 1;
      CheckText(ArmorFileName, n, "ArmorName", a.ArmorName, true);
      if (a.ArmorName == "None") {
        Fault(ArmorFileName, n, "ArmorName \"None\" is what the shop takes for no armour");
      }
      CheckRange(ArmorFileName, n, "ArmorCost", a.ArmorCost, 0, INT32_MAX);
    }
  }

  void CheckItems() {
    const auto items = Records<ItemRecord>(ItemsFileName);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::size_t n = i + 1;
      CheckText(ItemsFileName, n, "Name", items[i].Name, true);
      // Quantities are capped by credits divided by the price.
      CheckRange(ItemsFileName, n, "Cost", items[i].Cost, 1, INT32_MAX);
    }
  }

  void CheckShips() {
    const auto ships = Records<ShipRecord>(ShipsFileName);
    for (std::size_t i = 0; i < ships.size(); ++i) {
      const auto& s = ships[i];
      const std::size_t n = i + 1;
      CheckText(ShipsFileName, n, "Model", s.Model, true);
      // Text may be empty; only a damaged length byte is a fault.
      CheckText(ShipsFileName, n, "Text", s.Text, false);
      if (s.Class < 'A' || s.Class > 'H') Fault(ShipsFileName, n, "Class is not a letter A..H");
      // Speed is the number of warp stages and the die of the escape roll.
      CheckRange(ShipsFileName, n, "Speed", s.Speed, 1, 255);
      CheckRange(ShipsFileName, n, "Cost", s.Cost, 0, INT32_MAX);
      // Only the low 16 bits reach the player record, as signed numbers.
      CheckRange(ShipsFileName, n, "ShieldCapacity", s.ShieldCapacity, 0, INT16_MAX);
      // Above 32767 the cut to 16 bits changes the number: 40000 would arrive as 40000 - 65536 =
      // -25536, and 65536 as 0.
      CheckRange(ShipsFileName, n, "FighterCapacity", s.FighterCapacity, 0, INT16_MAX);
    }
  }

  // Enemy records have the ShipBlock type, not the ShipRecord that the shipyard's list uses, so
  // the field names and limits differ from CheckShips.
  void CheckEnemies() {
    const auto enemies = Records<ShipBlock>(EnemiesFileName);
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      const auto& e = enemies[i];
      const std::size_t n = i + 1;
      CheckText(EnemiesFileName, n, "ShipModel", e.ShipModel, true);
      CheckText(EnemiesFileName, n, "ShipName", e.ShipName, true);
      // An enemy may carry no torpedoes but needs at least one shield point.
      CheckRange(EnemiesFileName, n, "ShieldPoints", e.ShieldPoints, 1, INT16_MAX);
      CheckRange(EnemiesFileName, n, "Torpedoes", e.Torpedoes, 0, INT16_MAX);
      CheckRange(EnemiesFileName, n, "ShipCost", e.ShipCost, 0, INT32_MAX);
    }
  }

  void CheckTrivia() {
    const auto trivia = Records<TriviaRecord>(TriviaFileName);
    for (std::size_t i = 0; i < trivia.size(); ++i) {
      const auto& t = trivia[i];
      const std::size_t n = i + 1;
      CheckText(TriviaFileName, n, "Question", t.Question, true);
      CheckText(TriviaFileName, n, "ChoiceOne", t.ChoiceOne, true);
      CheckText(TriviaFileName, n, "ChoiceTwo", t.ChoiceTwo, true);
      CheckText(TriviaFileName, n, "ChoiceThree", t.ChoiceThree, true);
      // Compares characters, not numbers: the digit "1" passes, a byte with the value 1 does not.
      if (t.CorrectChoice < '1' || t.CorrectChoice > '3') {
        Fault(TriviaFileName, n, "CorrectChoice is not \"1\", \"2\" or \"3\"");
      }
    }
  }

  void CheckScreenFile() {
    const std::string* resource = File(ResourceFileName);
    if (!resource) {
      if (content_.Unreadable.count(std::string(ResourceFileName)) == 0) {
        // Leaves out NameOf, which would put this file under text/, while its sources are the
        // section files in screens/.
        faults_.push_back(std::string(ResourceFileName) + " is missing" +
                          (fromSources_ ? " (no section files in screens/)" : ""));
      }
      return;
    }
    // The section files are passed only when building from sources; null stands for a finished
    // game directory, which has none. The messages come back complete and are added as they are.
    for (auto& f : CheckScreens(*resource, fromSources_ ? &content_.SectionFiles : nullptr)) {
      faults_.push_back(std::move(f));
    }
  }

  void CheckTextFile(const TextNeeds& needs) {
    const std::string* text = File(needs.FileName);
    if (!text) {
      faults_.push_back(NameOf(needs.FileName) + " is missing");
      return;
    }
    // The display name goes in with the text, so the returned messages already name the file. They
    // do not pass through Fault, as a text has no records.
    for (auto& f :
         CheckTypedText(NameOf(needs.FileName), *text, needs.MaxLines, needs.ColouredLines)) {
      faults_.push_back(std::move(f));
    }
  }

  // Held by reference, not copied: the content must outlive the Checker.
  const GameContent& content_;
  // Changes how files are named in messages and whether section files are passed on. The limits on
  // records and texts are the same either way.
  bool fromSources_;
  std::vector<std::string> faults_;
};

}  // namespace

// The Checker lives until the end of this statement, so the caller's content needs to last only
// for the call. An empty result means that no check found a fault.
std::vector<std::string> CheckContent(const GameContent& content, bool fromSources) {
  return Checker(content, fromSources).Run();
}

}  // namespace datatool
