#include "data/tool/catalogue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "common/records.h"
#include "common/toml.h"
#include "data/tool/cp437.h"

namespace datatool {
namespace {

#define FIELD(Record, Name, Kind, Always)                                           \
  FieldLayout {                                                                     \
#Name, offsetof(Record, Name), FieldKind::Kind,                                 \
        sizeof(Record::Name) - (FieldKind::Kind == FieldKind::Text ? 1 : 0), Always \
  }

std::vector<CatalogueLayout> MakeCatalogues() {
  std::vector<CatalogueLayout> all;
  all.push_back({PlanetsFileName,
                 "planets.toml",
                 sizeof(PlanetRecord),
                 {FIELD(PlanetRecord, Name, Text, true), FIELD(PlanetRecord, MonsterTier, U8, true),
                  FIELD(PlanetRecord, Number, U8, true), FIELD(PlanetRecord, Galaxy, U8, true)},
                 "Planets (planets.dat): record n is planet n. MonsterTier picks the ten street\n"
                 "opponents of monsters.toml; Number must equal the position; Galaxy 1 Milky Way,\n"
                 "2 Palpatine, 3 Andromeda."});
  all.push_back(
      {MonstersFileName,
       "monsters.toml",
       sizeof(MonsterRecord),
       {FIELD(MonsterRecord, Name, Text, true), FIELD(MonsterRecord, Strength, U8, true),
        FIELD(MonsterRecord, Dexterity, U8, true), FIELD(MonsterRecord, Agility, U8, true),
        FIELD(MonsterRecord, HitPoints, I16, true), FIELD(MonsterRecord, ArmorClass, I16, true),
        FIELD(MonsterRecord, Credits, I32, true), FIELD(MonsterRecord, PunchMax, U8, true),
        FIELD(MonsterRecord, KickMax, U8, true), FIELD(MonsterRecord, WeaponMax, I16, true),
        FIELD(MonsterRecord, SpecialMax, I16, true), FIELD(MonsterRecord, WeaponName, Text, true),
        FIELD(MonsterRecord, SpecialName, Text, true),
        FIELD(MonsterRecord, ExperienceAward, U16, true), FIELD(MonsterRecord, Level, U8, true),
        FIELD(MonsterRecord, Race, Char, true)},
       "Street opponents (monsters.dat): ten per planet tier in tier order; the first four\n"
       "of each ten are the ones offered to beginners."});
  all.push_back(
      {WeaponsFileName,
       "weapons.toml",
       sizeof(WeaponRecord),
       {FIELD(WeaponRecord, WeaponName, Text, true), FIELD(WeaponRecord, WeaponDamage, U8, true),
        FIELD(WeaponRecord, WeaponMultiplier, U8, true),
        FIELD(WeaponRecord, WeaponCost, I32, true)},
       "Weapons World (weapons.dat), listed in this order. A hit does WeaponDamage times\n"
       "1..WeaponMultiplier."});
  all.push_back(
      {ArmorFileName,
       "armor.toml",
       sizeof(ArmorRecord),
       {FIELD(ArmorRecord, ArmorName, Text, true), FIELD(ArmorRecord, ArmorClass, I16, true),
        FIELD(ArmorRecord, ArmorCost, I32, true)},
       "The armour shop (armor.dat), listed in this order. Lower ArmorClass is better; no\n"
       "armour is class 10."});
  all.push_back({ItemsFileName,
                 "items.toml",
                 sizeof(ItemRecord),
                 {FIELD(ItemRecord, Name, Text, true), FIELD(ItemRecord, Cost, I32, true)},
                 "Star Blazers (items.dat): the eleven items in their fixed order (shield points,\n"
                 "astrofighters, computer, laser cannons, torpedoes, frequency adjuster, cloak,\n"
                 "phaser banks, shock cannons, turbolasers, WaveMotion gun)."});
  all.push_back(
      {ShipsFileName,
       "ships.toml",
       sizeof(ShipRecord),
       {FIELD(ShipRecord, Model, Text, true), FIELD(ShipRecord, Cost, I32, true),
        FIELD(ShipRecord, Speed, U8, true), FIELD(ShipRecord, Class, Char, true),
        FIELD(ShipRecord, Text, Text, true), FIELD(ShipRecord, ShieldCapacity, I32, true),
        FIELD(ShipRecord, FighterCapacity, I32, true)},
       "The shipyard (ships.dat): the eight models, bought by their number 1..8. A smaller\n"
       "Speed is a faster ship."});
  all.push_back(
      {EnemiesFileName,
       "enemies.toml",
       sizeof(ShipBlock),
       {FIELD(ShipBlock, ShipModel, Text, true),
        FIELD(ShipBlock, ShipName, Text, true),
        FIELD(ShipBlock, ShipCost, I32, true),
        FIELD(ShipBlock, ShipClass, Char, false),
        FIELD(ShipBlock, ShipSpeed, U8, false),
        FIELD(ShipBlock, HasCloak, Bool, false),
        FIELD(ShipBlock, Cloaked, Bool, false),
        FIELD(ShipBlock, HasFrequencyAdjuster, Bool, false),
        FIELD(ShipBlock, HasComputer, Bool, false),
        FIELD(ShipBlock, HasShockCannons, Bool, true),
        FIELD(ShipBlock, HasLaserCannons, Bool, true),
        FIELD(ShipBlock, HasTurbolasers, Bool, true),
        FIELD(ShipBlock, HasPhaserBanks, Bool, true),
        FIELD(ShipBlock, Torpedoes, I16, true),
        FIELD(ShipBlock, Astrofighters, I16, false),
        FIELD(ShipBlock, ShieldPoints, I16, true),
        FIELD(ShipBlock, HasWaveMotionGun, Bool, false),
        FIELD(ShipBlock, KnownPlanets, BoolArray, false),
        FIELD(ShipBlock, ShipText, Text, false),
        FIELD(ShipBlock, MaxShieldPoints, I16, false),
        FIELD(ShipBlock, MaxAstrofighters, I16, false),
        FIELD(ShipBlock, Docked, Bool, false),
        FIELD(ShipBlock, Orbiting, Bool, false),
        FIELD(ShipBlock, RedAlert, Bool, false)},
       "Enemy ships (enemies.dat): record k is met on a jump whose lower planet is k.\n"
       "ShipCost is the credits it carries; it fights with its weapon flags, Torpedoes and\n"
       "ShieldPoints."});
  all.push_back(
      {TriviaFileName,
       "trivia.toml",
       sizeof(TriviaRecord),
       {FIELD(TriviaRecord, Question, Text, true), FIELD(TriviaRecord, ChoiceOne, Text, true),
        FIELD(TriviaRecord, ChoiceTwo, Text, true), FIELD(TriviaRecord, ChoiceThree, Text, true),
        FIELD(TriviaRecord, CorrectChoice, Char, true)},
       "Trivia questions (trivia.dat); CorrectChoice is \"1\", \"2\" or \"3\"."});
  return all;
}

#undef FIELD

std::string Hex(std::string_view bytes) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += Digits[b >> 4];
    out += Digits[b & 15];
  }
  return out;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = digit(hex[i]);
    const int lo = digit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

std::string_view TrimTrailingZeros(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.remove_suffix(1);
  return bytes;
}

bool AllZero(std::string_view bytes) { return TrimTrailingZeros(bytes).empty(); }

// A TOML basic string of UTF-8 text.
std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20 || b == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04X", b);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

std::size_t ByteWidth(const FieldLayout& f) {
  switch (f.Kind) {
    case FieldKind::Text:
      return f.Width + 1;
    default:
      return f.Width;
  }
}

// Byte positions of the record that no field covers, in order.
std::vector<std::size_t> UncoveredBytes(const CatalogueLayout& layout) {
  std::vector<bool> covered(layout.RecordSize, false);
  for (const auto& f : layout.Fields) {
    for (std::size_t i = 0; i < ByteWidth(f); ++i) covered[f.Offset + i] = true;
  }
  std::vector<std::size_t> free;
  for (std::size_t i = 0; i < layout.RecordSize; ++i) {
    if (!covered[i]) free.push_back(i);
  }
  return free;
}

long long ReadInt(const char* p, FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::Bool:
      return static_cast<unsigned char>(*p);
    case FieldKind::I16: {
      std::int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case FieldKind::U16: {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case FieldKind::I32: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default:
      return 0;
  }
}

struct IntRange {
  long long Min, Max;
};

IntRange RangeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::Bool:
    case FieldKind::BoolArray:
      return {0, 255};
    case FieldKind::I16:
      return {INT16_MIN, INT16_MAX};
    case FieldKind::U16:
      return {0, UINT16_MAX};
    default:
      return {INT32_MIN, INT32_MAX};
  }
}

void WriteInt(char* p, FieldKind kind, long long v) {
  switch (kind) {
    case FieldKind::U8:
    case FieldKind::Bool:
    case FieldKind::BoolArray:
      *p = static_cast<char>(v);
      break;
    case FieldKind::I16:
    case FieldKind::U16: {
      const auto u = static_cast<std::uint16_t>(v);
      std::memcpy(p, &u, 2);
      break;
    }
    default: {
      const auto u = static_cast<std::uint32_t>(v);
      std::memcpy(p, &u, 4);
      break;
    }
  }
}

std::string BoolText(unsigned char b) {
  if (b == 0) return "false";
  if (b == 1) return "true";
  return std::to_string(b);
}

// One record's TOML lines.
std::string DecodeRecord(const CatalogueLayout& layout, std::string_view rec) {
  std::string out = "[[record]]\n";
  for (const auto& f : layout.Fields) {
    const char* p = rec.data() + f.Offset;
    const std::string key(f.Key);
    switch (f.Kind) {
      case FieldKind::Text: {
        const auto length = static_cast<unsigned char>(p[0]);
        const std::size_t used = std::min<std::size_t>(length, f.Width);
        const std::string_view text(p + 1, used);
        const std::string_view tail(p + 1 + used, f.Width - used);
        if (!f.Always && length == 0 && AllZero(tail)) break;
        out += key + " = " + Quoted(Cp437GlyphsToUtf8(text)) + "\n";
        if (!AllZero(tail)) out += key + "Tail = \"" + Hex(TrimTrailingZeros(tail)) + "\"\n";
        if (length > f.Width) out += key + "Length = " + std::to_string(length) + "\n";
        break;
      }
      case FieldKind::Char: {
        if (!f.Always && *p == '\0') break;
        out += key + " = " + Quoted(Cp437GlyphsToUtf8(std::string_view(p, 1))) + "\n";
        break;
      }
      case FieldKind::Bool: {
        if (!f.Always && *p == '\0') break;
        out += key + " = " + BoolText(static_cast<unsigned char>(*p)) + "\n";
        break;
      }
      case FieldKind::BoolArray: {
        if (!f.Always && AllZero(std::string_view(p, f.Width))) break;
        out += key + " = [";
        for (std::size_t i = 0; i < f.Width; ++i) {
          if (i > 0) out += ", ";
          out += BoolText(static_cast<unsigned char>(p[i]));
        }
        out += "]\n";
        break;
      }
      default: {
        const long long v = ReadInt(p, f.Kind);
        if (!f.Always && v == 0) break;
        out += key + " = " + std::to_string(v) + "\n";
        break;
      }
    }
  }
  std::string reserved;
  for (std::size_t i : UncoveredBytes(layout)) reserved += rec[i];
  if (!AllZero(reserved)) out += "Reserved = \"" + Hex(TrimTrailingZeros(reserved)) + "\"\n";
  return out;
}

class RecordEncoder {
 public:
  RecordEncoder(const CatalogueLayout& layout, EncodedCatalogue& result)
      : layout_(layout), result_(result) {}

  std::string Encode(const toml::table& table, std::size_t number) {
    number_ = number;
    line_ = table.source().begin.line;
    std::string rec(layout_.RecordSize, '\0');
    // Fields first: a tail goes behind its text, and a length key overrides the length byte.
    for (const auto& f : layout_.Fields) {
      const toml::node* node = table.get(f.Key);
      if (!node) {
        if (f.Always) Fault(std::string(f.Key), "is missing");
        continue;
      }
      EncodeField(f, *node, rec.data() + f.Offset);
    }
    for (const auto& [rawKey, node] : table) {
      const std::string_view key = rawKey.str();
      if (FindField(key)) continue;
      if (key == "Reserved") {
        EncodeReserved(node, rec);
      } else if (const FieldLayout* text = TextWithSuffix(key, "Tail")) {
        EncodeTail(*text, key, node, rec.data() + text->Offset);
      } else if (const FieldLayout* text2 = TextWithSuffix(key, "Length")) {
        const auto v = IntValue(key, node, {0, 255});
        if (v) rec[text2->Offset] = static_cast<char>(*v);
      } else {
        Fault(std::string(key), "is not a field of this record");
      }
    }
    return rec;
  }

 private:
  const FieldLayout* FindField(std::string_view key) const {
    for (const auto& f : layout_.Fields) {
      if (f.Key == key) return &f;
    }
    return nullptr;
  }

  const FieldLayout* TextWithSuffix(std::string_view key, std::string_view suffix) const {
    if (key.size() <= suffix.size() || !key.ends_with(suffix)) return nullptr;
    const FieldLayout* f = FindField(key.substr(0, key.size() - suffix.size()));
    return f && f->Kind == FieldKind::Text ? f : nullptr;
  }

  void Fault(const std::string& key, const std::string& what) {
    result_.Faults.push_back(std::string(layout_.SourceName) + " record " +
                             std::to_string(number_) + " (line " + std::to_string(line_) +
                             "): " + key + " " + what);
    result_.FaultyRecords.insert(number_);
  }

  std::optional<long long> IntValue(std::string_view key, const toml::node& node, IntRange range) {
    const auto v = node.value_exact<std::int64_t>();
    if (!v) {
      Fault(std::string(key), "must be a whole number");
      return std::nullopt;
    }
    if (*v < range.Min || *v > range.Max) {
      Fault(std::string(key), "is " + std::to_string(*v) + ", outside " +
                                  std::to_string(range.Min) + ".." + std::to_string(range.Max));
      return std::nullopt;
    }
    return *v;
  }

  std::optional<unsigned char> FlagValue(std::string_view key, const toml::node& node) {
    if (const auto b = node.value_exact<bool>()) return static_cast<unsigned char>(*b ? 1 : 0);
    if (node.is_integer()) {
      const auto v = IntValue(key, node, {0, 255});
      if (v) return static_cast<unsigned char>(*v);
      return std::nullopt;
    }
    Fault(std::string(key), "must be true or false");
    return std::nullopt;
  }

  std::optional<std::string> TextValue(std::string_view key, const toml::node& node) {
    const auto s = node.value_exact<std::string>();
    if (!s) {
      Fault(std::string(key), "must be a text in quotes");
      return std::nullopt;
    }
    auto converted = Utf8ToCp437(*s);
    if (!converted.Error.empty()) {
      Fault(std::string(key), converted.Error);
      return std::nullopt;
    }
    return std::move(converted.Bytes);
  }

  void EncodeField(const FieldLayout& f, const toml::node& node, char* p) {
    const std::string key(f.Key);
    switch (f.Kind) {
      case FieldKind::Text: {
        const auto text = TextValue(key, node);
        if (!text) return;
        if (text->size() > f.Width) {
          Fault(key, "is " + std::to_string(text->size()) + " characters long, the field holds " +
                         std::to_string(f.Width));
          return;
        }
        p[0] = static_cast<char>(text->size());
        std::memcpy(p + 1, text->data(), text->size());
        return;
      }
      case FieldKind::Char: {
        const auto text = TextValue(key, node);
        if (!text) return;
        if (text->size() != 1) {
          Fault(key, "must be exactly one character");
          return;
        }
        *p = (*text)[0];
        return;
      }
      case FieldKind::Bool: {
        if (const auto b = FlagValue(key, node)) *p = static_cast<char>(*b);
        return;
      }
      case FieldKind::BoolArray: {
        const toml::array* array = node.as_array();
        if (!array || array->size() != f.Width) {
          Fault(key, "must be a list of " + std::to_string(f.Width) + " true/false values");
          return;
        }
        for (std::size_t i = 0; i < f.Width; ++i) {
          if (const auto b = FlagValue(key, *array->get(i))) p[i] = static_cast<char>(*b);
        }
        return;
      }
      default: {
        if (const auto v = IntValue(key, node, RangeOf(f.Kind))) WriteInt(p, f.Kind, *v);
        return;
      }
    }
  }

  std::optional<std::string> HexValue(std::string_view key, const toml::node& node) {
    const auto s = node.value_exact<std::string>();
    const auto bytes = s ? FromHex(*s) : std::nullopt;
    if (!bytes) Fault(std::string(key), "must be a text of hexadecimal byte pairs");
    return bytes;
  }

  void EncodeTail(const FieldLayout& f, std::string_view key, const toml::node& node, char* p) {
    const auto bytes = HexValue(key, node);
    if (!bytes) return;
    const std::size_t used = std::min<std::size_t>(static_cast<unsigned char>(p[0]), f.Width);
    if (bytes->size() > f.Width - used) {
      Fault(std::string(key), "holds " + std::to_string(bytes->size()) + " bytes, only " +
                                  std::to_string(f.Width - used) + " follow the text");
      return;
    }
    std::memcpy(p + 1 + used, bytes->data(), bytes->size());
  }

  void EncodeReserved(const toml::node& node, std::string& rec) {
    const auto bytes = HexValue("Reserved", node);
    if (!bytes) return;
    const auto free = UncoveredBytes(layout_);
    if (bytes->size() > free.size()) {
      Fault("Reserved", "holds " + std::to_string(bytes->size()) + " bytes, the record has " +
                            std::to_string(free.size()));
      return;
    }
    for (std::size_t i = 0; i < bytes->size(); ++i) rec[free[i]] = (*bytes)[i];
  }

  const CatalogueLayout& layout_;
  EncodedCatalogue& result_;
  std::size_t number_ = 0;
  std::size_t line_ = 0;
};

}  // namespace

const std::vector<CatalogueLayout>& Catalogues() {
  static const std::vector<CatalogueLayout> all = MakeCatalogues();
  return all;
}

const CatalogueLayout* FindCatalogueByFile(std::string_view fileName) {
  for (const auto& layout : Catalogues()) {
    if (layout.FileName == fileName) return &layout;
  }
  return nullptr;
}

EncodedCatalogue EncodeCatalogue(const CatalogueLayout& layout, std::string_view text) {
  EncodedCatalogue result;
  const std::string source(layout.SourceName);
  toml::table root;
  try {
    root = toml::parse(text, source);
  } catch (const toml::parse_error& e) {
    result.Faults.push_back(source + " line " + std::to_string(e.source().begin.line) + ": " +
                            std::string(e.description()));
    return result;
  }
  RecordEncoder encoder(layout, result);
  for (const auto& [key, node] : root) {
    if (key.str() == "record") {
      const toml::array* records = node.as_array();
      if (!records || !records->is_array_of_tables()) {
        result.Faults.push_back(source + ": record must be written as [[record]] tables");
        continue;
      }
      std::size_t number = 0;
      for (const auto& element : *records) {
        result.Image += encoder.Encode(*element.as_table(), ++number);
      }
    } else if (key.str() != "Trailing") {
      result.Faults.push_back(source + ": unknown key " + std::string(key.str()) +
                              " (records go in [[record]] tables)");
    }
  }
  // A cut-off last record of a damaged file, kept so that the dump builds back the same.
  if (const toml::node* trailing = root.get("Trailing")) {
    const auto s = trailing->value_exact<std::string>();
    const auto bytes = s ? FromHex(*s) : std::nullopt;
    if (!bytes || bytes->size() >= layout.RecordSize) {
      result.Faults.push_back(source +
                              ": Trailing must be hexadecimal bytes, fewer than one record");
    } else {
      result.Image += *bytes;
    }
  }
  return result;
}

std::string DecodeCatalogue(const CatalogueLayout& layout, std::string_view image) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = layout.Header.find('\n', start);
    out += "# " + std::string(layout.Header.substr(start, end - start)) + "\n";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::size_t count = image.size() / layout.RecordSize;
  for (std::size_t i = 0; i < count; ++i) {
    out += "\n# " + std::to_string(i + 1) + "\n";
    out += DecodeRecord(layout, image.substr(i * layout.RecordSize, layout.RecordSize));
  }
  const std::string_view rest = image.substr(count * layout.RecordSize);
  if (!rest.empty()) {
    // TOML puts top-level keys before the first table, so the fragment goes up front.
    out.insert(0, "# The file ends in a cut-off record of " + std::to_string(rest.size()) +
                      " bytes.\nTrailing = \"" + Hex(rest) + "\"\n\n");
  }
  return out;
}

}  // namespace datatool
