#include "door/dropfile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "door/text.h"

namespace door {
namespace {

constexpr int kMaxMinutes = 32767;
constexpr std::size_t kNameMax = 30;
constexpr long kMaxSpeed = 4'000'000;
constexpr long long kMaxNode = 65535;
// Drop files are a few hundred bytes; reading stops here whatever the path names.
constexpr std::size_t kDropFileLimit = 64 * 1024;
constexpr std::size_t kPcbRecord = 128;
constexpr char kDosEof = '\x1a';

bool StartsIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// Text that reaches other callers' screens (names in lists and news) keeps no control bytes.
std::string Printable(std::string_view s, std::size_t max) {
  std::string out;
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    if (out.size() == max) break;
    out.push_back(c);
  }
  return out;
}

// Digits after an optional sign, the whole value; huge values stop growing at a cap, which every
// caller clamps below.
std::optional<long long> Integer(std::string_view s) {
  s = Trim(s);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  long long value = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    if (value < 1'000'000'000'000LL) value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// "   2259.58": the whole part of a decimal number.
std::optional<long long> WholePart(std::string_view s) {
  s = Trim(s);
  std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) return Integer(s);
  for (char c : s.substr(dot + 1)) {
    if (!IsDigit(c)) return std::nullopt;
  }
  std::string_view whole = s.substr(0, dot);
  if (whole.empty() || whole == "-" || whole == "+") return 0;
  return Integer(whole);
}

long long LeadingDigits(std::string_view s) {
  long long value = 0;
  for (char c : s) {
    if (!IsDigit(c)) break;
    if (value < 1'000'000'000'000LL) value = value * 10 + (c - '0');
  }
  return value;
}

long SpeedFrom(std::string_view s) {
  return static_cast<long>(std::min<long long>(LeadingDigits(Trim(s)), kMaxSpeed));
}

// "COM2:", "COM4", "com1", "2"; anything else is 0 (local or unknown).
int PortFrom(std::string_view s) {
  s = Trim(s);
  if (StartsIgnoringCase(s, "COM")) s.remove_prefix(3);
  return static_cast<int>(std::min<long long>(LeadingDigits(s), 255));
}

int MinutesFrom(long long minutes) {
  if (minutes < 0) return 0;
  return static_cast<int>(std::min<long long>(minutes, kMaxMinutes));
}

int NodeFrom(long long node) { return node >= 1 && node <= kMaxNode ? static_cast<int>(node) : 0; }

bool Truthy(std::string_view s) {
  s = Trim(s);
  for (std::string_view yes : {"Y", "YES", "TRUE", "ON", "1", "-1"}) {
    if (EqualsIgnoringCase(s, yes)) return true;
  }
  return false;
}

void SetFullName(DropInfo& info, std::string_view full) {
  full = Trim(full);
  std::size_t blank = 0;
  while (blank < full.size() && full[blank] != ' ' && full[blank] != '\t') ++blank;
  info.FirstName = Printable(full.substr(0, blank), kNameMax);
  info.LastName = Printable(Trim(full.substr(blank)), kNameMax);
}

void SetNames(DropInfo& info, std::string_view first, std::string_view last) {
  if (Trim(last).empty()) {
    SetFullName(info, first);
    return;
  }
  info.FirstName = Printable(Trim(first), kNameMax);
  info.LastName = Printable(Trim(last), kNameMax);
}

std::string Damaged(std::string_view file, std::string_view what) {
  return std::string(file) + " is damaged: " + std::string(what);
}

// The lines of a text drop file, 1-based as the formats are described. The first error is kept
// and later reads give blanks, so a parser reads straight through and checks once at the end.
class Lines {
 public:
  Lines(std::string_view file, std::string_view bytes, int needed) : file_(file) {
    bytes = bytes.substr(0, bytes.find(kDosEof));
    while (!bytes.empty()) {
      std::size_t end = bytes.find('\n');
      std::string_view line = bytes.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    }
    if (static_cast<int>(lines_.size()) < needed) {
      Fail(std::to_string(lines_.size()) + " lines, " + std::to_string(needed) + " needed");
    }
  }

  std::string_view Text(int n) const {
    if (!error_.empty() || n < 1 || n > static_cast<int>(lines_.size())) return {};
    return Trim(lines_[static_cast<std::size_t>(n - 1)]);
  }

  std::optional<long long> Number(int n) const { return Integer(Text(n)); }

  long long Required(int n, std::string_view what) {
    auto value = Number(n);
    if (!value) NotANumber(n, what);
    return value.value_or(0);
  }

  // Missing or blank reads as 0; anything else must be a number.
  long long Optional(int n, std::string_view what) {
    if (Text(n).empty()) return 0;
    return Required(n, what);
  }

  void NotANumber(int n, std::string_view what) {
    Fail("line " + std::to_string(n) + " (" + std::string(what) + ") is not a number");
  }

  void Fail(const std::string& what) {
    if (error_.empty()) error_ = Damaged(file_, what);
  }

  DropResult Result(DropInfo info) {
    if (error_.empty() && info.FirstName.empty()) Fail("no caller name");
    if (!error_.empty()) return {std::nullopt, error_};
    return {std::move(info), {}};
  }

 private:
  std::string_view file_;
  std::vector<std::string_view> lines_;
  std::string error_;
};

DropResult ParseDoorSys(std::string_view bytes) {
  Lines f("DOOR.SYS", bytes, 20);
  DropInfo info;
  info.ComPort = PortFrom(f.Text(1));
  info.Speed = SpeedFrom(f.Text(2));
  info.Node = NodeFrom(f.Optional(4, "node"));
  SetFullName(info, f.Text(10));
  info.Location = Printable(f.Text(11), 255);
  if (auto minutes = f.Number(19)) {
    info.MinutesLeft = MinutesFrom(*minutes);
  } else if (auto seconds = f.Number(18)) {
    info.MinutesLeft = MinutesFrom(*seconds / 60);
  } else {
    f.NotANumber(19, "minutes left");
  }
  std::string_view graphics = f.Text(20);
  info.Ansi = EqualsIgnoringCase(graphics, "GR") || EqualsIgnoringCase(graphics, "RIP");
  info.Alias = Printable(f.Text(36), 255);
  return f.Result(std::move(info));
}

DropResult ParseDorinfo(std::string_view bytes) {
  Lines f("DORINFO1.DEF", bytes, 12);
  DropInfo info;
  info.BbsName = Printable(f.Text(1), 255);
  info.ComPort = PortFrom(f.Text(4));
  info.Speed = SpeedFrom(f.Text(5));
  SetNames(info, f.Text(7), f.Text(8));
  info.Location = Printable(f.Text(9), 255);
  info.Ansi = f.Required(10, "graphics") >= 1;
  info.MinutesLeft = MinutesFrom(f.Required(12, "minutes left"));
  return f.Result(std::move(info));
}

DropResult ParseChainTxt(std::string_view bytes) {
  Lines f("CHAIN.TXT", bytes, 16);
  DropInfo info;
  info.Alias = Printable(f.Text(2), 255);
  SetFullName(info, f.Text(3).empty() ? f.Text(2) : f.Text(3));
  info.Ansi = f.Required(14, "ANSI") != 0;
  if (auto seconds = WholePart(f.Text(16))) {
    info.MinutesLeft = MinutesFrom(*seconds / 60);
  } else {
    f.NotANumber(16, "seconds left");
  }
  info.Speed = SpeedFrom(f.Text(20));
  info.ComPort = PortFrom(f.Text(21));
  info.BbsName = Printable(f.Text(22), 255);
  info.Node = NodeFrom(f.Optional(32, "node"));
  return f.Result(std::move(info));
}

DropResult ParseSfDoors(std::string_view bytes) {
  Lines f("SFDOORS.DAT", bytes, 10);
  DropInfo info;
  SetFullName(info, f.Text(2).empty() ? f.Text(4) : f.Text(2));
  info.Speed = SpeedFrom(f.Text(5));
  info.ComPort = PortFrom(f.Text(6));
  info.MinutesLeft = MinutesFrom(f.Required(7, "minutes left"));
  info.Ansi = Truthy(f.Text(10));
  info.Node = NodeFrom(f.Optional(24, "node"));
  info.Location = Printable(f.Text(32), 255);
  return f.Result(std::move(info));
}

DropResult ParseTribbs(std::string_view bytes) {
  Lines f("TRIBBS.SYS", bytes, 7);
  DropInfo info;
  SetFullName(info, f.Text(2));
  info.Ansi = Truthy(f.Text(6));
  info.MinutesLeft = MinutesFrom(f.Required(7, "minutes left"));
  info.Location = Printable(f.Text(9), 255);
  info.Node = NodeFrom(f.Optional(11, "node"));
  info.ComPort = PortFrom(f.Text(12));
  info.Speed = SpeedFrom(f.Text(13));
  info.BbsName = Printable(f.Text(17), 255);
  return f.Result(std::move(info));
}

// BBS software that writes DOOR32.SYS's time left in seconds, by the name on line 4
// ("WWIV 5.4.0").
bool WritesSeconds(std::string_view software) {
  if (!StartsIgnoringCase(software, "WWIV")) return false;
  return software.size() == 4 || !std::isalpha(static_cast<unsigned char>(software[4]));
}

DropResult ParseDoor32(std::string_view bytes, TimeUnit unit) {
  Lines f("DOOR32.SYS", bytes, 10);
  DropInfo info;
  long long type = f.Required(1, "comm type");
  if (type < 0 || type > 2) f.Fail("line 1 (comm type) is not 0, 1 or 2");
  info.CommType = static_cast<int>(std::clamp<long long>(type, 0, 2));
  long long handle = f.Required(2, "handle");
  if (handle < -1 || handle > INT_MAX) f.Fail("line 2 (handle) is out of range");
  info.Handle = static_cast<int>(std::clamp<long long>(handle, -1, INT_MAX));
  info.Speed = SpeedFrom(f.Text(3));
  info.BbsName = Printable(f.Text(4), 255);  // the BBS software, which tells how it hands over
  info.Alias = Printable(f.Text(7), 255);
  SetFullName(info, f.Text(6).empty() ? f.Text(7) : f.Text(6));
  long long left = f.Required(9, "time left");
  const bool seconds = unit == TimeUnit::Seconds ||
                       (unit == TimeUnit::Auto && (WritesSeconds(f.Text(4)) || left > 24 * 60));
  info.MinutesLeft = MinutesFrom(seconds ? left / 60 : left);
  info.Ansi = f.Required(10, "emulation") >= 1;
  info.Node = NodeFrom(f.Optional(11, "node"));
  return f.Result(std::move(info));
}

DropResult ParseShortForm(std::string_view file, std::string_view bytes) {
  Lines f(file, bytes, 5);
  DropInfo info;
  SetFullName(info, f.Text(1));
  info.Speed = SpeedFrom(f.Text(2));
  info.ComPort = PortFrom(f.Text(3));
  info.MinutesLeft = MinutesFrom(f.Required(4, "minutes left"));
  auto graphics = f.Number(5);
  info.Ansi = graphics ? *graphics != 0 : Truthy(f.Text(5));
  info.Node = NodeFrom(f.Optional(6, "node"));
  return f.Result(std::move(info));
}

// PCBOARD.SYS fields are fixed-width, blank-padded text or little-endian binary.
class PcbRecord {
 public:
  explicit PcbRecord(std::string_view bytes) : bytes_(bytes) {}
  std::string_view Text(std::size_t offset, std::size_t width) const {
    return Trim(bytes_.substr(offset, width));
  }
  unsigned char Byte(std::size_t offset) const {
    return static_cast<unsigned char>(bytes_[offset]);
  }
  int Int16(std::size_t offset) const {
    auto raw = static_cast<std::uint16_t>(Byte(offset) | (Byte(offset + 1) << 8));
    return static_cast<std::int16_t>(raw);
  }
  // A BASIC single real: three mantissa bytes (sign in the top bit of the third), then the
  // exponent biased by 128 with the mantissa read as 0.1xxx in binary; exponent 0 is zero.
  double BasicReal(std::size_t offset) const {
    int exponent = Byte(offset + 3);
    if (exponent == 0) return 0.0;
    unsigned long mantissa = Byte(offset) | (Byte(offset + 1) << 8) |
                             (static_cast<unsigned long>(Byte(offset + 2) & 0x7f) << 16) |
                             0x800000UL;
    double value = std::ldexp(static_cast<double>(mantissa), exponent - 128 - 24);
    return (Byte(offset + 2) & 0x80) ? -value : value;
  }
  // Node and port are one byte: writers put a digit character or the number itself.
  int SmallNumber(std::size_t offset) const {
    unsigned char c = Byte(offset);
    if (c == ' ') return 0;
    if (c >= '0' && c <= '9') return c - '0';
    return c;
  }

 private:
  std::string_view bytes_;
};

long PcbSpeed(std::string_view text) {
  return StartsIgnoringCase(text, "Loca") ? 0 : SpeedFrom(text);
}

int MinutesFromSeconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return MinutesFrom(static_cast<long long>(std::min(seconds / 60, double{kMaxMinutes})));
}

DropResult ParsePcboard(BbsType type, std::string_view bytes) {
  if (bytes.size() < kPcbRecord) {
    return {std::nullopt, Damaged("PCBOARD.SYS", std::to_string(bytes.size()) + " bytes, " +
                                                     std::to_string(kPcbRecord) + " needed")};
  }
  PcbRecord pcb(bytes);
  DropInfo info;
  if (type == BbsType::Pcb12) {
    info.Speed = PcbSpeed(pcb.Text(10, 4));
    std::string_view full = pcb.Text(14, 25);
    SetFullName(info, full.empty() ? pcb.Text(41, 15) : full);
    info.Ansi = pcb.Text(56, 2) == "-1";
    double logon = pcb.BasicReal(72);
    double allowed = pcb.BasicReal(76);
    double entered = pcb.BasicReal(80);
    double used = entered - logon;
    if (used < 0) used += 24 * 60 * 60;
    info.MinutesLeft = MinutesFromSeconds(allowed - used);
  } else {
    char graphics = static_cast<char>(pcb.Byte(11));
    info.Ansi = graphics == 'Y' || graphics == 'y';
    info.Speed = PcbSpeed(pcb.Text(18, 5));
    std::string_view full = pcb.Text(84, 25);
    SetFullName(info, full.empty() ? pcb.Text(25, 15) : full);
    info.MinutesLeft = MinutesFrom(pcb.Int16(109));
    info.Node = NodeFrom(pcb.SmallNumber(111));
    info.ComPort = pcb.SmallNumber(125);
    if (type == BbsType::Pcb15 && bytes.size() > kPcbRecord) {
      unsigned char useAnsi = pcb.Byte(128);
      if (useAnsi == '1' || useAnsi == 1) info.Ansi = true;
    }
  }
  if (info.FirstName.empty()) return {std::nullopt, Damaged("PCBOARD.SYS", "no caller name")};
  return {std::move(info), {}};
}

// The n of DORINFOn.DEF, 0 for any other name.
int DorinfoNode(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (!StartsIgnoringCase(name, "DORINFO") || name.size() < 12) return 0;
  std::string_view digits = std::string_view(name).substr(7, name.size() - 11);
  if (!EqualsIgnoringCase(std::string_view(name).substr(name.size() - 4), ".DEF")) return 0;
  auto n = Integer(digits);
  return n && digits.front() != '-' && digits.front() != '+' ? NodeFrom(*n) : 0;
}

}  // namespace

DropResult ParseDropFile(BbsType type, std::string_view bytes, TimeUnit door32Time) {
  switch (type) {
    case BbsType::Local:
      return {std::nullopt, "a local logon has no drop file"};
    case BbsType::Dorinfo:
      return ParseDorinfo(bytes);
    case BbsType::Pcb12:
    case BbsType::Pcb14:
    case BbsType::Pcb15:
      return ParsePcboard(type, bytes);
    case BbsType::Wwiv:
      return ParseChainTxt(bytes);
    case BbsType::Phoenix:
      return ParseShortForm("INFO.BBS", bytes);
    case BbsType::DoorSys:
      return ParseDoorSys(bytes);
    case BbsType::Spitfire:
      return ParseSfDoors(bytes);
    case BbsType::TwoAm:
      return ParseShortForm("JUMPER.DAT", bytes);
    case BbsType::Tribbs:
      return ParseTribbs(bytes);
    case BbsType::Door32:
      return ParseDoor32(bytes, door32Time);
  }
  return {std::nullopt, "unknown drop file type"};
}

std::string DropFileName(BbsType type, int node) {
  switch (type) {
    case BbsType::Local:
      return {};
    case BbsType::Dorinfo:
      return "DORINFO" + std::to_string(node <= 1 ? 1 : node) + ".DEF";
    case BbsType::Pcb12:
    case BbsType::Pcb14:
    case BbsType::Pcb15:
      return "PCBOARD.SYS";
    case BbsType::Wwiv:
      return "CHAIN.TXT";
    case BbsType::Phoenix:
      return "INFO.BBS";
    case BbsType::DoorSys:
      return "DOOR.SYS";
    case BbsType::Spitfire:
      return "SFDOORS.DAT";
    case BbsType::TwoAm:
      return "JUMPER.DAT";
    case BbsType::Tribbs:
      return "TRIBBS.SYS";
    case BbsType::Door32:
      return "DOOR32.SYS";
  }
  return {};
}

std::optional<std::filesystem::path> FindDropFile(const std::filesystem::path& pathOrFile,
                                                  BbsType type, int node) {
  namespace fs = std::filesystem;
  if (type == BbsType::Local) return std::nullopt;
  std::error_code ec;
  fs::path given = pathOrFile.empty() ? fs::path(".") : pathOrFile;
  if (fs::is_directory(given, ec)) {
    std::vector<std::string> names{DropFileName(type, node)};
    // Only node 1 may fall back: on any other node DORINFO1.DEF is another caller's file.
    if (type == BbsType::Dorinfo && node <= 1) names.push_back("DORINFO.DEF");
    for (const auto& name : names) {
      if (auto found = FindIgnoringCase(given, name)) return found;
    }
    return std::nullopt;
  }
  if (fs::is_regular_file(given, ec)) return given;
  // The file named with the wrong case ("/bbs/node1/DOOR.SYS" for door.sys).
  if (!given.has_filename()) return std::nullopt;
  return FindIgnoringCase(given.parent_path(), given.filename().string());
}

std::string OpenFailureMessage(BbsType type, int node) {
  switch (type) {
    case BbsType::Local:
      return "No drop file for a local logon";
    case BbsType::Dorinfo:
      return "Can't open " + DropFileName(type, node);
    case BbsType::Wwiv:
      return "Error in opening \"Chain.txt\"";
    default:
      return "Cannot load " + DropFileName(type, 1);
  }
}

DropResult LoadDropFile(const std::filesystem::path& pathOrFile, BbsType type, int node,
                        TimeUnit door32Time) {
  auto path = FindDropFile(pathOrFile, type, node);
  if (!path) return {std::nullopt, OpenFailureMessage(type, node)};
  auto bytes = ReadWholeFile(*path, kDropFileLimit);
  if (!bytes) return {std::nullopt, OpenFailureMessage(type, node)};
  DropResult result = ParseDropFile(type, *bytes, door32Time);
  if (!result.Value) return result;
  DropInfo& info = *result.Value;
  if (info.Node == 0) info.Node = node;
  if (info.Node == 0 && type == BbsType::Dorinfo) info.Node = DorinfoNode(*path);
  if (info.Node == 0) info.Node = 1;
  return result;
}

Connection ConnectionFor(const DropInfo& info, bool socketWhateverType) {
  const bool socket = info.CommType == 2 || (socketWhateverType && info.CommType >= 0);
  return socket && info.Handle >= 0 ? Connection::Socket : Connection::Stdio;
}

bool SocketSpeaksTelnet(TelnetMode mode, const DropInfo& info) {
  if (mode != TelnetMode::Auto) return mode == TelnetMode::On;
  return !StartsIgnoringCase(info.BbsName, "Synchronet");
}

}  // namespace door
