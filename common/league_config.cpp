#include "common/league_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "common/toml.h"

namespace skarn::league {
namespace {

// A decimal number of one to five digits, no sign, within `max`.
std::optional<int> Part(std::string_view text, int max) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
    return std::nullopt;
  return value;
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

// Reads one table's keys, collecting every fault with its line.
class Reader {
 public:
  Reader(std::string_view file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

  void Fault(const toml::node* node, std::string_view key, std::string_view what,
             std::string_view value = {}) {
    std::string line(file_);
    if (node && node->source().begin.line > 0)
      line += ":" + std::to_string(node->source().begin.line);
    line += ": " + std::string(key) + ": " + std::string(what);
    if (!value.empty()) line += " (\"" + std::string(value) + "\")";
    errors_.push_back(line);
  }

  // Keys the table may hold; any other is a fault (a misspelt key would silently do nothing).
  void OnlyKeys(const toml::table& table, std::string_view where,
                std::initializer_list<std::string_view> known) {
    for (const auto& [key, node] : table) {
      if (std::ranges::find(known, key.str()) == known.end())
        Fault(&node,
              where.empty() ? std::string(key.str())
                            : std::string(where) + "." + std::string(key.str()),
              "is not a setting of the league file");
    }
  }

  std::optional<std::string> Text(const toml::table& table, std::string_view where,
                                  std::string_view key, bool required, std::size_t maxSize) {
    const std::string full = std::string(where) + "." + std::string(key);
    const toml::node* node = table.get(key);
    if (!node) {
      if (required) Fault(&table, full, "is missing");
      return std::nullopt;
    }
    const auto* value = node->as_string();
    if (!value) {
      Fault(node, full, "must be a text in quotes");
      return std::nullopt;
    }
    const std::string& text = value->get();
    if (text.empty() || text.size() > maxSize) {
      Fault(node, full, "must be 1 to " + std::to_string(maxSize) + " characters", text);
      return std::nullopt;
    }
    for (unsigned char c : text) {
      if (c < 0x20 || c == 0x7F) {
        Fault(node, full, "holds a control character");
        return std::nullopt;
      }
    }
    return text;
  }

  std::optional<FtnAddress> Address(const toml::table& table, std::string_view where,
                                    std::string_view key, bool required) {
    const auto text = Text(table, where, key, required, 32);
    if (!text) return std::nullopt;
    const auto address = ParseFtnAddress(*text);
    if (!address)
      Fault(table.get(key), std::string(where) + "." + std::string(key),
            "is not an address zone:net/node", *text);
    return address;
  }

  std::optional<long long> Integer(const toml::table& table, std::string_view where,
                                   std::string_view key, long long low, long long high) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    const auto* value = node->as_integer();
    const std::string full = std::string(where) + "." + std::string(key);
    if (!value || value->get() < low || value->get() > high) {
      Fault(node, full,
            "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
      return std::nullopt;
    }
    return value->get();
  }

  std::optional<bool> Flag(const toml::table& table, std::string_view where, std::string_view key) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    if (const auto* value = node->as_boolean()) return value->get();
    Fault(node, std::string(where) + "." + std::string(key), "must be true or false");
    return std::nullopt;
  }

  std::optional<std::filesystem::path> Folder(const toml::table& table, std::string_view where,
                                              std::string_view key, bool required) {
    const auto text = Text(table, where, key, required, 4096);
    if (!text) return std::nullopt;
    const std::filesystem::path path(*text);
    if (!path.is_absolute()) {
      Fault(table.get(key), std::string(where) + "." + std::string(key),
            "must be an absolute path (the mailer's own folder)", *text);
      return std::nullopt;
    }
    return path;
  }

  const toml::table* Table(const toml::table& root, std::string_view name, bool required) {
    const toml::node* node = root.get(name);
    if (!node) {
      if (required) Fault(nullptr, "[" + std::string(name) + "]", "is missing");
      return nullptr;
    }
    if (!node->is_table()) {
      Fault(node, std::string(name), "must be a table [" + std::string(name) + "]");
      return nullptr;
    }
    return node->as_table();
  }

 private:
  std::string_view file_;
  std::vector<std::string>& errors_;
};

// As written: "/a/b/" and "/a/./b" name "/a/b" (links are not followed: the folders may not
// exist yet).
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
  auto plain = [](std::filesystem::path p) {
    p = p.lexically_normal();
    return p.has_filename() ? p : p.parent_path();
  };
  return plain(a) == plain(b);
}

bool IsKeyCharacter(unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }

// A name that an address "ALIAS@NAME" can carry: no '@'.
std::optional<std::string> BoardNameValue(Reader& r, const toml::table& t, std::string_view where) {
  auto name = r.Text(t, where, "name", true, 30);
  if (name && name->find('@') != std::string::npos) {
    r.Fault(t.get("name"), std::string(where) + ".name", "must not hold '@'", *name);
    return std::nullopt;
  }
  return name;
}

void ReadLeague(Reader& r, const toml::table& t, LeagueConfig& c) {
  r.OnlyKeys(t, "league", {"name", "key", "age_out_days"});
  if (auto name = r.Text(t, "league", "name", true, 40)) c.LeagueName = *name;
  if (auto key = r.Text(t, "league", "key", true, 16)) {
    if (std::ranges::all_of(*key,
                            [](char ch) { return IsKeyCharacter(static_cast<unsigned char>(ch)); }))
      c.LeagueKey = *key;
    else
      r.Fault(t.get("key"), "league.key", "may hold only letters, digits, '-' and '_'", *key);
  }
  if (auto days = r.Integer(t, "league", "age_out_days", 1, 365))
    c.AgeOutDays = static_cast<int>(*days);
}

void ReadBoard(Reader& r, const toml::table& t, LeagueConfig& c) {
  r.OnlyKeys(t, "board", {"name", "address", "forward"});
  if (auto name = BoardNameValue(r, t, "board")) c.BoardName = *name;
  if (auto address = r.Address(t, "board", "address", true)) c.BoardAddress = *address;
  if (auto forward = r.Flag(t, "board", "forward")) c.Forward = *forward;
}

void ReadMailer(Reader& r, const toml::table& t, LeagueConfig& c) {
  r.OnlyKeys(t, "mailer", {"outbound", "inbound", "refused", "zone", "flavour", "busy_wait"});
  if (auto wait = r.Integer(t, "mailer", "busy_wait", 0, 600))
    c.BusyWaitSeconds = static_cast<int>(*wait);
  if (auto folder = r.Folder(t, "mailer", "outbound", true)) c.Outbound = *folder;
  if (auto folder = r.Folder(t, "mailer", "inbound", true)) c.Inbound = *folder;
  if (auto folder = r.Folder(t, "mailer", "refused", false)) c.Refused = *folder;
  if (auto zone = r.Integer(t, "mailer", "zone", 1, 4095)) c.OutboundZone = static_cast<int>(*zone);
  if (auto flavour = r.Text(t, "mailer", "flavour", false, 16)) {
    static constexpr std::pair<std::string_view, Flavour> kinds[] = {{"normal", Flavour::Normal},
                                                                     {"crash", Flavour::Crash},
                                                                     {"direct", Flavour::Direct},
                                                                     {"hold", Flavour::Hold}};
    const auto* kind =
        std::ranges::find_if(kinds, [&](const auto& k) { return k.first == *flavour; });
    if (kind == std::end(kinds))
      r.Fault(t.get("flavour"), "mailer.flavour", "must be normal, crash, direct or hold",
              *flavour);
    else
      c.FlowKind = kind->second;
  }
}

void ReadMember(Reader& r, const toml::table& t, std::size_t index, LeagueConfig& c) {
  const std::string where = "member[" + std::to_string(index + 1) + "]";
  r.OnlyKeys(t, where, {"name", "address", "secret", "via"});
  Member m;
  const auto name = BoardNameValue(r, t, where);
  const auto address = r.Address(t, where, "address", true);
  m.Via = r.Address(t, where, "via", false);
  const auto secret = r.Text(t, where, "secret", !m.Via, 256);
  if (secret && secret->size() < 16)
    r.Fault(t.get("secret"), where + ".secret", "must be at least 16 characters");
  else if (secret)
    m.Secret = *secret;
  if (!name || !address) return;
  m.Name = *name;
  m.Address = *address;
  if (m.Address == c.BoardAddress)
    r.Fault(t.get("address"), where + ".address", "is this board's own address", *name);
  else if (c.FindMember(m.Address))
    r.Fault(t.get("address"), where + ".address", "names a member twice",
            FormatFtnAddress(m.Address));
  else if (c.FindMemberByName(m.Name) || SameName(m.Name, c.BoardName))
    r.Fault(t.get("name"), where + ".name", "is another board's name too", m.Name);
  else
    c.Members.push_back(std::move(m));
}

// A hub named by `via` must itself be linked directly.
void CheckRoutes(Reader& r, const toml::table& root, LeagueConfig& c) {
  for (const Member& m : c.Members) {
    if (!m.Via) continue;
    const Member* hub = c.FindMember(*m.Via);
    if (!hub || hub->Via || hub->Secret.empty())
      r.Fault(root.get("member"), "member " + m.Name + ".via",
              "must be the address of a member linked directly (one with a secret)",
              FormatFtnAddress(*m.Via));
  }
}

}  // namespace

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  const auto colon = text.find(':');
  const auto slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || slash < colon)
    return std::nullopt;
  const auto zone = Part(text.substr(0, colon), 4095);
  const auto net = Part(text.substr(colon + 1, slash - colon - 1), 65535);
  const auto node = Part(text.substr(slash + 1), 65535);
  if (!zone || !net || !node || *zone == 0) return std::nullopt;
  return FtnAddress{*zone, *net, *node};
}

std::string FormatFtnAddress(const FtnAddress& address) {
  return std::to_string(address.Zone) + ":" + std::to_string(address.Net) + "/" +
         std::to_string(address.Node);
}

std::string_view FlowExtension(Flavour flavour) {
  switch (flavour) {
    case Flavour::Crash:
      return ".clo";
    case Flavour::Direct:
      return ".dlo";
    case Flavour::Hold:
      return ".hlo";
    case Flavour::Normal:
      break;
  }
  return ".flo";
}

const Member* LeagueConfig::FindMember(const FtnAddress& address) const {
  const auto it = std::ranges::find(Members, address, &Member::Address);
  return it == Members.end() ? nullptr : &*it;
}

const Member* LeagueConfig::FindMemberByName(std::string_view name) const {
  const auto it =
      std::ranges::find_if(Members, [&](const Member& m) { return SameName(m.Name, name); });
  return it == Members.end() ? nullptr : &*it;
}

const Member* LeagueConfig::LinkFor(const Member& to) const {
  return to.Via ? FindMember(*to.Via) : &to;
}

ConfigResult ParseLeagueConfig(std::string_view text, std::string_view fileName) {
  ConfigResult result;
  toml::table root;
  try {
    root = toml::parse(text, fileName);
  } catch (const toml::parse_error& e) {
    result.Errors.push_back(std::string(fileName) + ":" + std::to_string(e.source().begin.line) +
                            ": " + std::string(e.description()));
    return result;
  }
  Reader r(fileName, result.Errors);
  r.OnlyKeys(root, "", {"league", "board", "mailer", "member"});
  LeagueConfig c;
  if (const auto* t = r.Table(root, "league", true)) ReadLeague(r, *t, c);
  if (const auto* t = r.Table(root, "board", true)) ReadBoard(r, *t, c);
  if (const auto* t = r.Table(root, "mailer", true)) ReadMailer(r, *t, c);
  if (c.OutboundZone == 0) c.OutboundZone = c.BoardAddress.Zone;
  if (c.Refused.empty() && !c.Inbound.empty()) c.Refused = c.Inbound / "skarnoth-refused";
  // A refused packet kept in the inbound would be read again at every import.
  if (!c.Inbound.empty() && SameFolder(c.Refused, c.Inbound))
    r.Fault(root.get("mailer"), "mailer.refused", "must not be the inbound itself",
            c.Refused.string());
  if (!c.Inbound.empty() && SameFolder(c.Outbound, c.Inbound))
    r.Fault(root.get("mailer"), "mailer.inbound", "must not be the outbound", c.Inbound.string());
  if (const toml::node* members = root.get("member")) {
    const auto* array = members->as_array();
    if (!array || !array->is_array_of_tables()) {
      r.Fault(members, "member", "must be [[member]] tables");
    } else if (array->size() > 250) {
      r.Fault(members, "member", "a league has at most 250 members");
    } else {
      for (std::size_t i = 0; i < array->size(); ++i)
        ReadMember(r, *array->get(i)->as_table(), i, c);
    }
  }
  if (result.Errors.empty() && c.Members.empty())
    r.Fault(nullptr, "[[member]]", "a league needs at least one other board");
  if (result.Errors.empty()) CheckRoutes(r, root, c);
  if (result.Errors.empty()) result.Config = std::move(c);
  return result;
}

ConfigResult LoadLeagueConfig(const GameDir& dir) {
  // The game asks at every login and news menu: most boards are in no league.
  if (!dir.Exists(LeagueFileName)) return {};
  const auto text = dir.ReadFile(LeagueFileName);
  if (!text) return {};
  return ParseLeagueConfig(*text, LeagueFileName);
}

}  // namespace skarn::league
