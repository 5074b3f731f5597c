#include "door/control.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <system_error>

#include "door/text.h"

namespace door {
namespace {

constexpr std::string_view kInvalid = "Invalid parameter";
constexpr std::string_view kTypeWordList =
    "one of DOOR32, DOORSYS, DORINFO1, QUICK, RBBS, WWIV, PCB12, PCB14, PCB15, PHOENIX, "
    "SPITFIRE, 2AM, TRIBBS or LOCAL";
// A refused line as the sysop's log shows it: one line, no control bytes, not endless.
constexpr std::size_t kShownLineLimit = 60;
constexpr std::string_view kDefaultControlFile = "door.ctl";
// A control file is a few hundred bytes; anything near this is not one.
constexpr std::size_t kControlFileLimit = 64 * 1024;

// Whole-word decimal number within [lo, hi].
std::optional<long> Number(std::string_view s, long lo, long hi) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

// "3F8", "3f8h" or "0x3F8".
std::optional<unsigned> HexNumber(std::string_view s) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (!s.empty() && (s.back() == 'h' || s.back() == 'H')) s.remove_suffix(1);
  unsigned value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, 16);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value > 0xFFFF) {
    return std::nullopt;
  }
  return value;
}

struct TypeWord {
  std::string_view Word;
  BbsType Type;
};

constexpr TypeWord kTypeWords[] = {
    {"LOCAL", BbsType::Local},      {"QUICK", BbsType::Dorinfo},     {"RBBS", BbsType::Dorinfo},
    {"DORINFO1", BbsType::Dorinfo}, {"PCB12", BbsType::Pcb12},       {"PCB14", BbsType::Pcb14},
    {"PCB15", BbsType::Pcb15},      {"WWIV", BbsType::Wwiv},         {"PHOENIX", BbsType::Phoenix},
    {"DOORSYS", BbsType::DoorSys},  {"SPITFIRE", BbsType::Spitfire}, {"2AM", BbsType::TwoAm},
    {"TRIBBS", BbsType::Tribbs},    {"DOOR32", BbsType::Door32},
};

std::optional<BbsType> TypeFromWord(std::string_view word) {
  for (const auto& entry : kTypeWords) {
    if (EqualsIgnoringCase(word, entry.Word)) return entry.Type;
  }
  return std::nullopt;
}

void SetText(std::string& field, std::string_view value) {
  if (!value.empty()) field = std::string(value);
}

template <class T>
void SetNumber(T& field, std::string_view value, long lo, long hi) {
  if (auto n = Number(value, lo, hi)) field = static_cast<T>(*n);
}

void SetPort(PortSetting& port, std::string_view value) {
  std::size_t split = 0;
  while (split < value.size() && !IsBlank(value[split])) ++split;
  auto base = HexNumber(value.substr(0, split));
  auto irq = Number(value.substr(split), 0, 15);
  if (base && irq) port = PortSetting{true, *base, static_cast<int>(*irq)};
}

std::string Shown(std::string_view line) {
  std::string out;
  for (const char c : line.substr(0, kShownLineLimit)) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(b < 0x20 || b == 0x7F ? '?' : c);
  }
  if (line.size() > kShownLineLimit) out += "...";
  return out;
}

bool OnOff(bool& field, std::string_view value) {
  if (EqualsIgnoringCase(value, "ON")) {
    field = true;
  } else if (EqualsIgnoringCase(value, "OFF")) {
    field = false;
  } else {
    return false;
  }
  return true;
}

// Applies one keyword; for a value the kit must refuse, gives the values it would take.
std::optional<std::string_view> Apply(ControlFile& ctl, std::string_view key,
                                      std::string_view value) {
  auto is = [&](std::string_view word) { return EqualsIgnoringCase(key, word); };
  if (is("SYSOPFIRST")) {
    SetText(ctl.SysopFirst, value);
  } else if (is("SYSOPLAST")) {
    SetText(ctl.SysopLast, value);
  } else if (is("BBSNAME")) {
    SetText(ctl.BbsName, value);
  } else if (is("BBSTYPE")) {
    auto type = TypeFromWord(value);
    if (!type) return kTypeWordList;
    ctl.Type = *type;
    ctl.TypeGiven = true;
  } else if (is("STATUS")) {
    if (!OnOff(ctl.StatusLine, value)) return "ON or OFF";
  } else if (is("COMPORT")) {
    SetNumber(ctl.ComPort, value, 0, 255);
  } else if (is("LOCKBAUD")) {
    SetNumber(ctl.LockBaud, value, 0, 4'000'000);
  } else if (is("FOSSIL")) {
    ctl.Fossil = true;
  } else if (is("XFOSSIL")) {
    ctl.XFossil = true;
  } else if (is("DIGI")) {
    ctl.Digi = true;
  } else if (key.size() == 5 && EqualsIgnoringCase(key.substr(0, 4), "PORT") && key[4] >= '1' &&
             key[4] <= '4') {
    SetPort(ctl.Ports[static_cast<std::size_t>(key[4] - '1')], value);
  } else if (is("STATFORE")) {
    SetNumber(ctl.StatFore, value, 0, 15);
  } else if (is("STATBACK")) {
    SetNumber(ctl.StatBack, value, 0, 7);
  } else if (is("MAXTIME")) {
    SetNumber(ctl.MaxTime, value, 1, 32767);
  } else if (is("COLOR")) {
    ctl.Mono = false;
  } else if (is("MONO")) {
    ctl.Mono = true;
  } else if (is("COLOR1")) {
    ctl.Color1 = true;
  } else if (is("PAUSECODE")) {
    SetText(ctl.PauseCode, value);
  } else if (is("CHARSET")) {
    if (EqualsIgnoringCase(value, "AUTO")) {
      ctl.Output = Charset::Auto;
    } else if (EqualsIgnoringCase(value, "CP437")) {
      ctl.Output = Charset::Cp437;
    } else if (EqualsIgnoringCase(value, "UTF8") || EqualsIgnoringCase(value, "UTF-8")) {
      ctl.Output = Charset::Utf8;
    } else {
      return "CP437, UTF8 or AUTO";
    }
  } else if (is("INACTIVITY")) {
    SetNumber(ctl.InactivityMinutes, value, 0, 1440);
  } else if (is("DOOR32TIME")) {
    if (EqualsIgnoringCase(value, "AUTO")) {
      ctl.Door32Time = TimeUnit::Auto;
    } else if (EqualsIgnoringCase(value, "SECONDS")) {
      ctl.Door32Time = TimeUnit::Seconds;
    } else if (EqualsIgnoringCase(value, "MINUTES")) {
      ctl.Door32Time = TimeUnit::Minutes;
    } else {
      return "SECONDS, MINUTES or AUTO";
    }
  } else if (is("TELNET")) {
    bool on = false;
    if (EqualsIgnoringCase(value, "AUTO"))
      ctl.Telnet = TelnetMode::Auto;
    else if (OnOff(on, value))
      ctl.Telnet = on ? TelnetMode::On : TelnetMode::Off;
    else
      return "ON, OFF or AUTO";
  } else if (is("DOOR32COMM")) {
    if (EqualsIgnoringCase(value, "AUTO"))
      ctl.Door32Socket = false;
    else if (EqualsIgnoringCase(value, "SOCKET"))
      ctl.Door32Socket = true;
    else
      return "SOCKET or AUTO";
  } else {
    // Not the kit's: kept for the program, which may have settings of its own here.
    std::string word(key);
    for (char& c : word) c = Upper(c);
    ctl.Extra[word] = std::string(value);
  }
  return std::nullopt;
}

}  // namespace

std::string_view BbsTypeName(BbsType type) {
  for (const auto& entry : kTypeWords) {
    if (entry.Type == type && entry.Word != "QUICK" && entry.Word != "RBBS") return entry.Word;
  }
  return "LOCAL";
}

ControlFileResult ParseControlFile(std::string_view text, std::string_view fileName) {
  ControlFile ctl;
  // DOS editors end a file with ^Z; nothing after it counts.
  text = text.substr(0, text.find('\x1a'));
  for (int number = 1; !text.empty(); ++number) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    line = Trim(line);
    // A sysop's notes: the commented file skarndata writes explains every keyword this way.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    std::size_t split = 0;
    while (split < line.size() && !IsBlank(line[split])) ++split;
    std::string_view key = line.substr(0, split);
    std::string_view value = Trim(line.substr(split));
    if (auto allowed = Apply(ctl, key, value)) {
      return {std::nullopt, std::string(kInvalid),
              std::string(fileName) + " line " + std::to_string(number) + ": " + Shown(line) +
                  ": " + std::string(*allowed)};
    }
  }
  return {ctl, {}, {}};
}

ControlFileResult LoadControlFile(const std::filesystem::path& dir, std::string_view name) {
  for (std::string_view candidate : {name, kDefaultControlFile}) {
    auto path = FindIgnoringCase(dir, candidate);
    if (!path) continue;
    auto text = ReadWholeFile(*path, kControlFileLimit);
    if (!text) continue;
    return ParseControlFile(*text, path->filename().string());
  }
  return {std::nullopt, "Configuration file, " + std::string(name) + ", is missing!", {}};
}

std::optional<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exact = dir / fs::path(name);
  if (fs::is_regular_file(exact, ec)) return exact;
  fs::path base = dir.empty() ? fs::path(".") : dir;
  // A name with folders in it is looked up as given, without a case-blind search of each folder.
  if (fs::path(name).has_parent_path()) return std::nullopt;
  fs::directory_iterator it(base, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeEc;
    if (EqualsIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(typeEc)) {
      return it->path();
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // Read as it comes: these files are a few hundred bytes, the limit is for a wrong file named.
  std::string data;
  char buf[4096];
  while (data.size() < limit) {
    in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, limit - data.size())));
    if (in.bad()) return std::nullopt;
    data.append(buf, static_cast<std::size_t>(in.gcount()));
    if (!in) break;
  }
  return data;
}

}  // namespace door
