#include "door/dropfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "door/testing/temp_dir.h"

namespace door {
namespace {

namespace fs = std::filesystem;

// A file under door/testdata.
std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/door/testdata/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string ReadFixture(const std::string& name) { return ReadTestData("real/" + name); }

// Parses from a buffer of exactly the given size, so that the sanitizer build catches a read past
// its end (a std::string would hide one behind its terminator and spare capacity).
DropResult ParseExact(BbsType type, std::string_view bytes, TimeUnit door32Time = TimeUnit::Auto) {
  auto buffer = std::make_unique<char[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.get());
  return ParseDropFile(type, std::string_view(buffer.get(), bytes.size()), door32Time);
}

using testing::TempDir;

// --- Files written by real BBS software -------------------------------------------------------

struct RealFile {
  const char* File;
  BbsType Type;
  const char* First;
  const char* Last;
  const char* Alias;
  bool Ansi;
  int Minutes;
  int Node;  // as the file says; 0 = it does not say
  int ComPort;
  long Speed;
  int CommType;
  int Handle;
  const char* Location;
  const char* BbsName;
};

const RealFile kRealFiles[] = {
    // Minutes line 32756 wins over the seconds line 1965406 (which agrees: 32756.7 minutes).
    {"cycon_52line_DOOR.SYS", BbsType::DoorSys, "CORPORAL", "CLEGG", "Corporal Clegg", true, 32756,
     2, 0, 0, -1, -1, "Media, PA", ""},
    {"mystic_demoscene_DOOR.SYS", BbsType::DoorSys, "Dexter", "Cellfish", "dexter", true, 999, 1, 1,
     38400, -1, -1, "Hokksund", ""},
    // The 31-line form has no alias line.
    {"roo_31line_DOOR.SYS", BbsType::DoorSys, "Frank", "Boyd", "", true, 998, 1, 4, 19200, -1, -1,
     "Lsiefj", ""},
    // Node 0 in the file: not known until the loader fills it in.
    {"talisman_ec2game_door32.sys", BbsType::Door32, "Mason", "Green", "Zzzzrrr", true, 90, 0, 0,
     38400, 2, 8, "", "Talisman v0.37-dev"},
    // DORINFO carries no node; its file name does.
    {"planetzod_jezebel_DORINFO1.DEF", BbsType::Dorinfo, "Jason", "Kessler", "", true, 60, 0, 2,
     38400, -1, -1, "Port Orchard, WA", "Planet Zod"},
    // 2259.58 seconds left: 37 whole minutes. The real name, not the alias, is the caller's name.
    {"wwiv_dominion_CHAIN.TXT", BbsType::Wwiv, "MARK", "S. ATKINSON", "ANTONIN ARTAUD", true, 37, 0,
     1, 2400, -1, -1, "", "//\\/\\aize BBS"},
};

class RealDropFile : public ::testing::TestWithParam<RealFile> {};

TEST_P(RealDropFile, ReadsWhatTheWriterMeant) {
  const RealFile& want = GetParam();
  DropResult got = ParseExact(want.Type, ReadFixture(want.File));
  ASSERT_TRUE(got.Value) << got.Error;
  const DropInfo& info = *got.Value;
  EXPECT_EQ(info.FirstName, want.First);
  EXPECT_EQ(info.LastName, want.Last);
  EXPECT_EQ(info.Alias, want.Alias);
  EXPECT_EQ(info.Ansi, want.Ansi);
  EXPECT_EQ(info.MinutesLeft, want.Minutes);
  EXPECT_EQ(info.Node, want.Node);
  EXPECT_EQ(info.ComPort, want.ComPort);
  EXPECT_EQ(info.Speed, want.Speed);
  EXPECT_EQ(info.CommType, want.CommType);
  EXPECT_EQ(info.Handle, want.Handle);
  EXPECT_EQ(info.Location, want.Location);
  EXPECT_EQ(info.BbsName, want.BbsName);
}

TEST_P(RealDropFile, EveryCutIsReadOrRefusedWithAMessage) {
  const RealFile& want = GetParam();
  std::string bytes = ReadFixture(want.File);
  for (std::size_t size = 0; size <= bytes.size(); ++size) {
    DropResult got = ParseExact(want.Type, std::string_view(bytes).substr(0, size));
    if (got.Value) {
      EXPECT_TRUE(got.Error.empty()) << size;
    } else {
      EXPECT_FALSE(got.Error.empty()) << "cut at " << size;
    }
  }
  EXPECT_FALSE(ParseExact(want.Type, {}).Value);
  EXPECT_TRUE(ParseExact(want.Type, bytes).Value);
}

TEST_P(RealDropFile, LoadsFromItsFolderUnderTheNameTheBbsGivesIt) {
  const RealFile& want = GetParam();
  TempDir dir;
  dir.Write(DropFileName(want.Type, 1), ReadFixture(want.File));
  DropResult got = LoadDropFile(dir.path(), want.Type, 0);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->FirstName, want.First);
  EXPECT_EQ(got.Value->Node, want.Node == 0 ? 1 : want.Node);
}

INSTANTIATE_TEST_SUITE_P(Writers, RealDropFile, ::testing::ValuesIn(kRealFiles), [](const auto& p) {
  std::string name = p.param.File;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// --- Short and odd variants of our own -------------------------------------------------------

std::string Join(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
  std::string out;
  for (const auto& line : lines) out += line + eol;
  return out;
}

// A 20-line DOOR.SYS for Jane Doe on node 3 with 60 minutes left; changes replace lines by number.
std::vector<std::string> DoorSysLines(const std::map<int, std::string>& changes = {},
                                      int count = 20) {
  std::vector<std::string> lines = {"COM1:", "19200", "8",        "3",    "19200", "Y",   "N",
                                    "Y",     "Y",     "Jane Doe", "Town", "555",   "555", "pw",
                                    "10",    "4",     "01/01/95", "3600", "60",    "GR"};
  lines.resize(static_cast<std::size_t>(count), "");
  for (const auto& [n, text] : changes) lines.at(static_cast<std::size_t>(n - 1)) = text;
  return lines;
}

std::string DoorSys(const std::map<int, std::string>& changes = {}, int count = 20) {
  return Join(DoorSysLines(changes, count));
}

std::string Dorinfo(const std::map<int, std::string>& changes = {}, int count = 13) {
  std::vector<std::string> lines = {"Our BBS", "Sy",   "Sop", "COM1", "9600 BAUD,N,8,1",
                                    "0",       "Jane", "Doe", "Town", "1",
                                    "10",      "45",   "-1"};
  lines.resize(static_cast<std::size_t>(count), "");
  for (const auto& [n, text] : changes) lines.at(static_cast<std::size_t>(n - 1)) = text;
  return Join(lines);
}

std::string ChainTxt(const std::map<int, std::string>& changes = {}, int count = 30) {
  std::vector<std::string> lines(30, "0");
  lines[1] = "JD";
  lines[2] = "Jane Doe";
  lines[13] = "1";
  lines[15] = "600.00";
  lines.resize(static_cast<std::size_t>(count), "");
  for (const auto& [n, text] : changes) lines.at(static_cast<std::size_t>(n - 1)) = text;
  return Join(lines);
}

std::string Door32(const std::string& type, const std::string& handle, const std::string& left,
                   const std::string& emulation = "1") {
  return Join({type, handle, "0", "Some BBS v1", "1", "Jane Doe", "JD", "10", left, emulation, "2"},
              "\n");
}

struct Variant {
  const char* Name;
  BbsType Type;
  std::string Bytes;
  const char* First;
  const char* Last;
  bool Ansi;
  int Minutes;
  int Node;
};

const std::string kLongName(40, 'x');

const Variant kVariants[] = {
    {"DoorSysLfOnly", BbsType::DoorSys, Join(DoorSysLines(), "\n"), "Jane", "Doe", true, 60, 3},
    {"DoorSysNoFinalLineEnd", BbsType::DoorSys, DoorSys().substr(0, DoorSys().size() - 2), "Jane",
     "Doe", true, 60, 3},
    {"DoorSysDosEofMark", BbsType::DoorSys, DoorSys() + "\x1a", "Jane", "Doe", true, 60, 3},
    {"DoorSysSecondsWhenMinutesBlank", BbsType::DoorSys, DoorSys({{18, "1500"}, {19, ""}}), "Jane",
     "Doe", true, 25, 3},
    {"DoorSysNegativeTimeIsNone", BbsType::DoorSys, DoorSys({{19, "-5"}}), "Jane", "Doe", true, 0,
     3},
    {"DoorSysHugeTimeClamped", BbsType::DoorSys, DoorSys({{19, "99999999999"}}), "Jane", "Doe",
     true, 32767, 3},
    {"DoorSysNoGraphics", BbsType::DoorSys, DoorSys({{20, "NG"}}), "Jane", "Doe", false, 60, 3},
    {"DoorSysSevenBit", BbsType::DoorSys, DoorSys({{20, "7E"}}), "Jane", "Doe", false, 60, 3},
    {"DoorSysRipHasAnsi", BbsType::DoorSys, DoorSys({{20, "RIP"}}), "Jane", "Doe", true, 60, 3},
    {"DoorSysNodeZeroIsUnknown", BbsType::DoorSys, DoorSys({{4, "0"}}), "Jane", "Doe", true, 60, 0},
    {"DoorSysBlankNodeIsUnknown", BbsType::DoorSys, DoorSys({{4, ""}}), "Jane", "Doe", true, 60, 0},
    {"OneWordName", BbsType::DoorSys, DoorSys({{10, "Zorro"}}), "Zorro", "", true, 60, 3},
    {"NameSplitsAtFirstBlank", BbsType::DoorSys, DoorSys({{10, "  Mary Ann  van Dyke "}}), "Mary",
     "Ann  van Dyke", true, 60, 3},
    {"NamePartsCutTo30", BbsType::DoorSys, DoorSys({{10, kLongName + " " + kLongName}}),
     "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true, 60, 3},
    {"NameLosesControlBytes", BbsType::DoorSys, DoorSys({{10, "Ja\x1b[2Jne Doe"}}), "Ja[2Jne",
     "Doe", true, 60, 3},
    {"DorinfoShortForm", BbsType::Dorinfo, Dorinfo({}, 12), "Jane", "Doe", true, 45, 0},
    {"DorinfoWholeNameOnFirstNameLine", BbsType::Dorinfo, Dorinfo({{7, "Jane Doe"}, {8, ""}}),
     "Jane", "Doe", true, 45, 0},
    {"DorinfoGraphicsZero", BbsType::Dorinfo, Dorinfo({{10, "0"}}), "Jane", "Doe", false, 45, 0},
    {"DorinfoGraphicsTwo", BbsType::Dorinfo, Dorinfo({{10, "2"}}), "Jane", "Doe", true, 45, 0},
    {"ChainAliasWhenNoRealName", BbsType::Wwiv, ChainTxt({{3, ""}}), "JD", "", true, 10, 0},
    {"ChainNodeOnLine32", BbsType::Wwiv, ChainTxt({{32, "4"}}, 32), "Jane", "Doe", true, 10, 4},
    {"ChainNoAnsi", BbsType::Wwiv, ChainTxt({{14, "0"}}), "Jane", "Doe", false, 10, 0},
    {"ChainWholeSeconds", BbsType::Wwiv, ChainTxt({{16, "119"}}), "Jane", "Doe", true, 1, 0},
    {"Door32Minutes", BbsType::Door32, Door32("2", "5", "1440"), "Jane", "Doe", true, 1440, 2},
    {"Door32SecondsFromLinuxBbs", BbsType::Door32, Door32("0", "7", "5400"), "Jane", "Doe", true,
     90, 2},
    {"Door32Ascii", BbsType::Door32, Door32("2", "5", "30", "0"), "Jane", "Doe", false, 30, 2},
    {"Door32NoNodeLine", BbsType::Door32,
     Join({"0", "0", "0", "BBS", "1", "Jane Doe", "JD", "10", "30", "1"}), "Jane", "Doe", true, 30,
     0},
    {"SfDoors", BbsType::Spitfire,
     Join({"12", "JANE DOE", "pw", "JANE", "2400", "1", "41", "0", "C:\\SF\\", "TRUE"}), "JANE",
     "DOE", true, 41, 0},
    {"SfDoorsNoAnsi", BbsType::Spitfire,
     Join({"12", "JANE DOE", "pw", "JANE", "2400", "1", "41", "0", "C:\\SF\\", "FALSE"}), "JANE",
     "DOE", false, 41, 0},
    {"Tribbs", BbsType::Tribbs,
     Join({"1", "Jane Doe", "pw", "200", "Y", "Y", "52", "555", "Town", "12/18/77", "2", "1",
           "14400", "38400", "Y", "Y", "Our BBS", "Sy Sop"}),
     "Jane", "Doe", true, 52, 2},
    {"TribbsShortNoAnsi", BbsType::Tribbs, Join({"1", "Jane Doe", "pw", "200", "Y", "N", "52"}),
     "Jane", "Doe", false, 52, 0},
    {"Jumper", BbsType::TwoAm, Join({"Jane Doe", "2400", "1", "33", "1", "2"}), "Jane", "Doe", true,
     33, 2},
    {"InfoBbsYesNoGraphics", BbsType::Phoenix, Join({"Jane Doe", "2400", "1", "33", "N"}), "Jane",
     "Doe", false, 33, 0},
};

class OddDropFile : public ::testing::TestWithParam<Variant> {};

TEST_P(OddDropFile, IsReadSensibly) {
  const Variant& want = GetParam();
  DropResult got = ParseExact(want.Type, want.Bytes);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->FirstName, want.First);
  EXPECT_EQ(got.Value->LastName, want.Last);
  EXPECT_EQ(got.Value->Ansi, want.Ansi);
  EXPECT_EQ(got.Value->MinutesLeft, want.Minutes);
  EXPECT_EQ(got.Value->Node, want.Node);
}

INSTANTIATE_TEST_SUITE_P(Variants, OddDropFile, ::testing::ValuesIn(kVariants),
                         [](const auto& p) { return std::string(p.param.Name); });

// --- DOOR32.SYS time left: minutes as described, seconds as WWIV writes it ----------------------

struct Door32Time {
  const char* Name;
  const char* TestData;  // under door/testdata; nullptr: Bytes
  std::string Bytes;
  TimeUnit Unit;
  int Minutes;
};

std::string Door32From(const std::string& software, const std::string& left) {
  return Join({"0", "7", "38400", software, "1", "Jane Doe", "JD", "10", left, "1", "2"}, "\n");
}

const Door32Time kDoor32Times[] = {
    // WWIV 5 writes 480 for 8 minutes.
    {"WwivFiveAsItWrites", "wwiv5_linux_door32.sys", "", TimeUnit::Auto, 8},
    {"WwivSaidSeconds", "wwiv5_linux_door32.sys", "", TimeUnit::Seconds, 8},
    {"WwivSaidMinutes", "wwiv5_linux_door32.sys", "", TimeUnit::Minutes, 480},
    {"WwivInAnyCase", nullptr, Door32From("wwiv 5.7.1", "600"), TimeUnit::Auto, 10},
    {"WwivWithoutVersion", nullptr, Door32From("WWIV", "600"), TimeUnit::Auto, 10},
    // Other writers give minutes.
    {"TalismanAsItWrites", "real/talisman_ec2game_door32.sys", "", TimeUnit::Auto, 90},
    {"TalismanSaidSeconds", "real/talisman_ec2game_door32.sys", "", TimeUnit::Seconds, 1},
    {"OtherBbs", nullptr, Door32From("Mystic 1.12", "480"), TimeUnit::Auto, 480},
    {"NameThatOnlyStartsLikeWwiv", nullptr, Door32From("WWIVerse 2", "480"), TimeUnit::Auto, 480},
    // More than a day cannot be minutes, unless the sysop says so.
    {"OtherBbsOverADay", nullptr, Door32From("Some BBS v1", "5400"), TimeUnit::Auto, 90},
    {"OverADaySaidMinutes", nullptr, Door32From("Some BBS v1", "5400"), TimeUnit::Minutes, 5400},
};

class Door32TimeLeft : public ::testing::TestWithParam<Door32Time> {};

TEST_P(Door32TimeLeft, IsReadInTheWritersUnit) {
  const Door32Time& c = GetParam();
  const std::string bytes = c.TestData ? ReadTestData(c.TestData) : c.Bytes;
  DropResult got = ParseExact(BbsType::Door32, bytes, c.Unit);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->MinutesLeft, c.Minutes);
}

INSTANTIATE_TEST_SUITE_P(Writers, Door32TimeLeft, ::testing::ValuesIn(kDoor32Times),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(DropFile, WwivDoor32LoadsWithTheControlFilesUnit) {
  TempDir dir;
  dir.Write("door32.sys", ReadTestData("wwiv5_linux_door32.sys"));
  DropResult got = LoadDropFile(dir.path(), BbsType::Door32, 0);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->FirstName, "Ann");
  EXPECT_EQ(got.Value->LastName, "Lee");
  EXPECT_EQ(got.Value->Node, 2);
  EXPECT_EQ(got.Value->MinutesLeft, 8);
  EXPECT_EQ(ConnectionFor(*got.Value), Connection::Stdio);
  got = LoadDropFile(dir.path(), BbsType::Door32, 0, TimeUnit::Minutes);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->MinutesLeft, 480);
}

struct Damage {
  const char* Name;
  BbsType Type;
  std::string Bytes;
  const char* Message;
};

const Damage kDamage[] = {
    {"DoorSysTooShort", BbsType::DoorSys, DoorSys({}, 19),
     "DOOR.SYS is damaged: 19 lines, 20 needed"},
    {"DoorSysEmpty", BbsType::DoorSys, "", "DOOR.SYS is damaged: 0 lines, 20 needed"},
    {"DoorSysNoTimeAtAll", BbsType::DoorSys, DoorSys({{18, ""}, {19, "lots"}}),
     "DOOR.SYS is damaged: line 19 (minutes left) is not a number"},
    {"DoorSysNodeNotANumber", BbsType::DoorSys, DoorSys({{4, "three"}}),
     "DOOR.SYS is damaged: line 4 (node) is not a number"},
    {"DoorSysNoName", BbsType::DoorSys, DoorSys({{10, "  "}}),
     "DOOR.SYS is damaged: no caller name"},
    {"DorinfoTooShort", BbsType::Dorinfo, Dorinfo({}, 11),
     "DORINFO1.DEF is damaged: 11 lines, 12 needed"},
    {"DorinfoGraphicsNotANumber", BbsType::Dorinfo, Dorinfo({{10, "ANSI"}}),
     "DORINFO1.DEF is damaged: line 10 (graphics) is not a number"},
    {"DorinfoMinutesNotANumber", BbsType::Dorinfo, Dorinfo({{12, "6O"}}),
     "DORINFO1.DEF is damaged: line 12 (minutes left) is not a number"},
    {"ChainSecondsNotANumber", BbsType::Wwiv, ChainTxt({{16, "12.3.4"}}),
     "CHAIN.TXT is damaged: line 16 (seconds left) is not a number"},
    {"ChainTooShort", BbsType::Wwiv, ChainTxt({}, 15), "CHAIN.TXT is damaged: 15 lines, 16 needed"},
    {"Door32UnknownCommType", BbsType::Door32, Door32("3", "5", "30"),
     "DOOR32.SYS is damaged: line 1 (comm type) is not 0, 1 or 2"},
    {"Door32HandleNotANumber", BbsType::Door32, Door32("2", "sock", "30"),
     "DOOR32.SYS is damaged: line 2 (handle) is not a number"},
    {"Door32HandleTooBig", BbsType::Door32, Door32("2", "99999999999", "30"),
     "DOOR32.SYS is damaged: line 2 (handle) is out of range"},
    {"Door32EmulationMissing", BbsType::Door32, Door32("2", "5", "30", ""),
     "DOOR32.SYS is damaged: line 10 (emulation) is not a number"},
    {"SfDoorsTooShort", BbsType::Spitfire, Join({"12", "JANE DOE", "pw"}),
     "SFDOORS.DAT is damaged: 3 lines, 10 needed"},
    {"LocalHasNoDropFile", BbsType::Local, DoorSys(), "a local logon has no drop file"},
};

class DamagedDropFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedDropFile, IsRefusedWithAClearMessage) {
  const Damage& want = GetParam();
  DropResult got = ParseExact(want.Type, want.Bytes);
  EXPECT_FALSE(got.Value);
  EXPECT_EQ(got.Error, want.Message);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDropFile, ::testing::ValuesIn(kDamage),
                         [](const auto& p) { return std::string(p.param.Name); });

struct Door32Link {
  const char* Type;
  const char* Handle;
  Connection Want;
  Connection WantWhateverType = Want;  // with DOOR32COMM SOCKET
};

TEST(DropFile, Door32ConnectionRule) {
  const Door32Link cases[] = {
      {"2", "8", Connection::Socket},  // telnet socket left open for us
      {"2", "0", Connection::Socket},  // fd 0 can be the socket too
      {"2", "-1", Connection::Stdio},  // the BBS relays the socket
      // Local type, whatever line 2 says; unless the sysop says line 2 is the socket (WWIV).
      {"0", "7", Connection::Stdio, Connection::Socket},
      {"0", "-1", Connection::Stdio},                     // no socket to take
      {"1", "1", Connection::Stdio, Connection::Socket},  // serial, attached to stdio
  };
  for (const auto& c : cases) {
    DropResult got = ParseExact(BbsType::Door32, Door32(c.Type, c.Handle, "30"));
    ASSERT_TRUE(got.Value) << got.Error;
    EXPECT_EQ(ConnectionFor(*got.Value), c.Want) << c.Type << " " << c.Handle;
    EXPECT_EQ(ConnectionFor(*got.Value, true), c.WantWhateverType) << c.Type << " " << c.Handle;
  }
}

TEST(DropFile, TelnetOnTheSocketGoesByTheBbsUnlessTheSysopSays) {
  struct Case {
    const char* Software;  // DOOR32.SYS line 4
    TelnetMode Mode;
    bool Telnet;
  } cases[] = {
      {"Synchronet BBS 3.22", TelnetMode::Auto, false},  // it speaks telnet itself
      {"synchronet", TelnetMode::Auto, false},
      {"Mystic 1.12", TelnetMode::Auto, true},
      {"WWIV 5.9", TelnetMode::Auto, true},
      {"Synchronet BBS 3.22", TelnetMode::On, true},
      {"Mystic 1.12", TelnetMode::Off, false},
  };
  for (const Case& c : cases) {
    DropResult got =
        ParseExact(BbsType::Door32,
                   Join({"2", "5", "0", c.Software, "1", "Jane Doe", "JD", "10", "30", "1"}, "\n"));
    ASSERT_TRUE(got.Value) << got.Error;
    EXPECT_EQ(got.Value->BbsName, c.Software);
    EXPECT_EQ(SocketSpeaksTelnet(c.Mode, *got.Value), c.Telnet) << c.Software;
  }
}

TEST(DropFile, OtherFormatsMeanStandardInputOutput) {
  DropResult got = ParseExact(BbsType::DoorSys, DoorSys());
  ASSERT_TRUE(got.Value);
  EXPECT_EQ(ConnectionFor(*got.Value), Connection::Stdio);
}

// --- PCBOARD.SYS ------------------------------------------------------------------------------

class PcbFile {
 public:
  PcbFile() : bytes_(128, ' ') {}
  PcbFile& Text(std::size_t offset, std::string_view text) {
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  PcbFile& Byte(std::size_t offset, unsigned char value) {
    bytes_[offset] = static_cast<char>(value);
    return *this;
  }
  PcbFile& Int16(std::size_t offset, int value) {
    auto raw = static_cast<std::uint16_t>(value);
    return Byte(offset, static_cast<unsigned char>(raw & 0xff))
        .Byte(offset + 1, static_cast<unsigned char>(raw >> 8));
  }
  PcbFile& Real(std::size_t offset, std::array<unsigned char, 4> basic) {
    for (std::size_t i = 0; i < 4; ++i) Byte(offset + i, basic[i]);
    return *this;
  }
  PcbFile& Extend(std::size_t size) {
    bytes_.resize(size, ' ');
    return *this;
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// BASIC single reals of the seconds used below.
constexpr std::array<unsigned char, 4> kReal400 = {0x00, 0x00, 0x48, 0x89};
constexpr std::array<unsigned char, 4> kReal3600 = {0x00, 0x00, 0x61, 0x8C};
constexpr std::array<unsigned char, 4> kReal36000 = {0x00, 0xA0, 0x0C, 0x90};
constexpr std::array<unsigned char, 4> kReal36600 = {0x00, 0xF8, 0x0E, 0x90};
constexpr std::array<unsigned char, 4> kReal86000 = {0x00, 0xF8, 0x27, 0x91};

PcbFile Pcb14() {
  PcbFile f;
  f.Text(0, "-1").Text(11, "Y").Text(13, "38400").Text(18, "14400").Text(25, "JANE");
  f.Text(84, "JANE DOE").Int16(109, 45).Text(111, "3").Text(125, "2");
  return f;
}

PcbFile Pcb12(std::array<unsigned char, 4> logon, std::array<unsigned char, 4> entered) {
  PcbFile f;
  f.Text(10, "2400").Text(14, "JANE DOE").Text(41, "JANE").Text(56, "-1");
  f.Real(72, logon).Real(76, kReal3600).Real(80, entered);
  return f;
}

struct PcbCase {
  const char* Name;
  BbsType Type;
  std::string Bytes;
  bool Ansi;
  int Minutes;
  int Node;
  int ComPort;
  long Speed;
};

const PcbCase kPcbCases[] = {
    {"Pcb14", BbsType::Pcb14, Pcb14().Bytes(), true, 45, 3, 2, 14400},
    {"Pcb14BinaryNodeAndPort", BbsType::Pcb14, Pcb14().Byte(111, 12).Byte(125, 1).Bytes(), true, 45,
     12, 1, 14400},
    {"Pcb14NoNetwork", BbsType::Pcb14, Pcb14().Text(111, " ").Bytes(), true, 45, 0, 2, 14400},
    {"Pcb14Local", BbsType::Pcb14, Pcb14().Text(18, "Local").Text(125, "0").Bytes(), true, 45, 3, 0,
     0},
    {"Pcb14NegativeMinutes", BbsType::Pcb14, Pcb14().Int16(109, -20).Bytes(), true, 0, 3, 2, 14400},
    {"Pcb14NoGraphics", BbsType::Pcb14, Pcb14().Text(11, "N").Bytes(), false, 45, 3, 2, 14400},
    {"Pcb15UseAnsiByte", BbsType::Pcb15, Pcb14().Text(11, "N").Extend(200).Text(128, "1").Bytes(),
     true, 45, 3, 2, 14400},
    {"Pcb14IgnoresPcb15Extension", BbsType::Pcb14,
     Pcb14().Text(11, "N").Extend(200).Text(128, "1").Bytes(), false, 45, 3, 2, 14400},
    // Logged on at 10:00, entered the door at 10:10, an hour allowed.
    {"Pcb12", BbsType::Pcb12, Pcb12(kReal36000, kReal36600).Bytes(), true, 50, 0, 0, 2400},
    // Logged on at 23:53:20, entered the door at 0:06:40.
    {"Pcb12PastMidnight", BbsType::Pcb12, Pcb12(kReal86000, kReal400).Bytes(), true, 46, 0, 0,
     2400},
    {"Pcb12Local", BbsType::Pcb12, Pcb12(kReal36000, kReal36600).Text(10, "Loca").Bytes(), true, 50,
     0, 0, 0},
};

class PcboardFile : public ::testing::TestWithParam<PcbCase> {};

TEST_P(PcboardFile, ReadsTheVersionsLayout) {
  const PcbCase& want = GetParam();
  DropResult got = ParseExact(want.Type, want.Bytes);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->FirstName, "JANE");
  EXPECT_EQ(got.Value->LastName, "DOE");
  EXPECT_EQ(got.Value->Ansi, want.Ansi);
  EXPECT_EQ(got.Value->MinutesLeft, want.Minutes);
  EXPECT_EQ(got.Value->Node, want.Node);
  EXPECT_EQ(got.Value->ComPort, want.ComPort);
  EXPECT_EQ(got.Value->Speed, want.Speed);
}

TEST_P(PcboardFile, EveryCutIsReadOrRefusedWithAMessage) {
  const PcbCase& want = GetParam();
  for (std::size_t size = 0; size <= want.Bytes.size(); ++size) {
    DropResult got = ParseExact(want.Type, std::string_view(want.Bytes).substr(0, size));
    if (size < 128) {
      EXPECT_EQ(got.Error,
                "PCBOARD.SYS is damaged: " + std::to_string(size) + " bytes, 128 needed");
    } else {
      EXPECT_TRUE(got.Value) << got.Error;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, PcboardFile, ::testing::ValuesIn(kPcbCases),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(DropFile, PcboardWithoutAnyNameIsRefused) {
  DropResult got =
      ParseExact(BbsType::Pcb14, Pcb14().Text(25, "    ").Text(84, "        ").Bytes());
  EXPECT_EQ(got.Error, "PCBOARD.SYS is damaged: no caller name");
}

TEST(DropFile, PcboardFirstNameWhenFullNameBlank) {
  DropResult got = ParseExact(BbsType::Pcb14, Pcb14().Text(84, "        ").Bytes());
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->FirstName, "JANE");
  EXPECT_EQ(got.Value->LastName, "");
}

// --- Names, finding and loading ----------------------------------------------------------------

TEST(DropFile, CanonicalNames) {
  struct {
    BbsType Type;
    int Node;
    const char* Name;
  } const cases[] = {
      {BbsType::Dorinfo, 0, "DORINFO1.DEF"}, {BbsType::Dorinfo, 1, "DORINFO1.DEF"},
      {BbsType::Dorinfo, 7, "DORINFO7.DEF"}, {BbsType::Pcb12, 3, "PCBOARD.SYS"},
      {BbsType::Pcb14, 3, "PCBOARD.SYS"},    {BbsType::Pcb15, 3, "PCBOARD.SYS"},
      {BbsType::Wwiv, 3, "CHAIN.TXT"},       {BbsType::Phoenix, 3, "INFO.BBS"},
      {BbsType::DoorSys, 3, "DOOR.SYS"},     {BbsType::Spitfire, 3, "SFDOORS.DAT"},
      {BbsType::TwoAm, 3, "JUMPER.DAT"},     {BbsType::Tribbs, 3, "TRIBBS.SYS"},
      {BbsType::Door32, 3, "DOOR32.SYS"},    {BbsType::Local, 3, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DropFileName(c.Type, c.Node), c.Name) << c.Name;
}

TEST(DropFile, FolderLookupIgnoresCase) {
  struct {
    BbsType Type;
    int Node;
    const char* Stored;
  } const cases[] = {
      {BbsType::Door32, 1, "door32.sys"},
      {BbsType::DoorSys, 1, "Door.Sys"},
      {BbsType::Dorinfo, 3, "dorinfo3.def"},
      {BbsType::Wwiv, 1, "chain.txt"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::path stored = dir.Write(c.Stored, "x");
    auto found = FindDropFile(dir.path(), c.Type, c.Node);
    ASSERT_TRUE(found) << c.Stored;
    EXPECT_EQ(*found, stored);
  }
}

TEST(DropFile, PathMayNameTheFileItself) {
  TempDir dir;
  fs::path file = dir.Write("node3.drop", "x");
  EXPECT_EQ(FindDropFile(file, BbsType::DoorSys, 3), file);
}

TEST(DropFile, FileNamedWithTheWrongCaseIsFound) {
  TempDir dir;
  fs::path file = dir.Write("door.sys", "x");
  EXPECT_EQ(FindDropFile(dir.path() / "DOOR.SYS", BbsType::DoorSys, 1), file);
}

TEST(DropFile, DorinfoOnNodeOneFallsBackToThePlainName) {
  for (int node : {0, 1}) {
    TempDir dir;
    EXPECT_FALSE(FindDropFile(dir.path(), BbsType::Dorinfo, node));
    fs::path plain = dir.Write("DORINFO.DEF", "x");
    EXPECT_EQ(FindDropFile(dir.path(), BbsType::Dorinfo, node), plain);
    fs::path first = dir.Write("DORINFO1.DEF", "x");
    EXPECT_EQ(FindDropFile(dir.path(), BbsType::Dorinfo, node), first);
  }
}

// Node 1's caller is in DORINFO1.DEF: node 2 must not play as them.
TEST(DropFile, DorinfoOnALaterNodeIsOnlyThatNodesFile) {
  TempDir dir;
  dir.Write("DORINFO1.DEF", Dorinfo());
  dir.Write("DORINFO.DEF", Dorinfo());
  EXPECT_FALSE(FindDropFile(dir.path(), BbsType::Dorinfo, 2));
  DropResult got = LoadDropFile(dir.path(), BbsType::Dorinfo, 2);
  EXPECT_FALSE(got.Value);
  EXPECT_EQ(got.Error, "Can't open DORINFO2.DEF");
  fs::path own = dir.Write("dorinfo2.def", Dorinfo());
  EXPECT_EQ(FindDropFile(dir.path(), BbsType::Dorinfo, 2), own);
  // The BBS may still name node 1's file for node 2 outright.
  got = LoadDropFile(dir.path() / "DORINFO1.DEF", BbsType::Dorinfo, 2);
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->Node, 2);
}

TEST(DropFile, MissingFileGivesTheKitsMessage) {
  struct {
    BbsType Type;
    int Node;
    const char* Message;
  } const cases[] = {
      {BbsType::DoorSys, 3, "Cannot load DOOR.SYS"},
      {BbsType::Dorinfo, 0, "Can't open DORINFO1.DEF"},
      {BbsType::Dorinfo, 1, "Can't open DORINFO1.DEF"},
      {BbsType::Dorinfo, 7, "Can't open DORINFO7.DEF"},
      {BbsType::Wwiv, 1, "Error in opening \"Chain.txt\""},
      {BbsType::Door32, 1, "Cannot load DOOR32.SYS"},
      {BbsType::Pcb15, 2, "Cannot load PCBOARD.SYS"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(OpenFailureMessage(c.Type, c.Node), c.Message);
    DropResult got = LoadDropFile(dir.path(), c.Type, c.Node);
    EXPECT_FALSE(got.Value);
    EXPECT_EQ(got.Error, c.Message);
    EXPECT_EQ(LoadDropFile(dir.path() / "nothing.here", c.Type, c.Node).Error, c.Message);
  }
}

TEST(DropFile, LoadPassesDamageOn) {
  TempDir dir;
  dir.Write("DOOR.SYS", DoorSys({}, 12));
  EXPECT_EQ(LoadDropFile(dir.path(), BbsType::DoorSys, 1).Error,
            "DOOR.SYS is damaged: 12 lines, 20 needed");
}

TEST(DropFile, LoadedNodeIsTheFilesThenTheGivenOneThenOne) {
  struct {
    const char* Name;
    BbsType Type;
    std::string Stored;
    std::string Bytes;
    int Given;
    int Want;
  } const cases[] = {
      {"file says 3", BbsType::DoorSys, "DOOR.SYS", DoorSys(), 0, 3},
      {"file says 3, 5 given", BbsType::DoorSys, "DOOR.SYS", DoorSys(), 5, 3},
      {"file says 0", BbsType::DoorSys, "DOOR.SYS", DoorSys({{4, "0"}}), 0, 1},
      {"file says 0, 4 given", BbsType::DoorSys, "DOOR.SYS", DoorSys({{4, "0"}}), 4, 4},
      {"door32 without node line", BbsType::Door32, "DOOR32.SYS",
       Join({"2", "5", "0", "BBS", "1", "Jane Doe", "JD", "10", "30", "1"}), 7, 7},
      {"dorinfo name", BbsType::Dorinfo, "DORINFO6.DEF", Dorinfo(), 0, 6},
      {"dorinfo common name on node 2", BbsType::Dorinfo, "DORINFO1.DEF", Dorinfo(), 2, 2},
      {"dorinfo plain name", BbsType::Dorinfo, "DORINFO.DEF", Dorinfo(), 0, 1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    fs::path file = dir.Write(c.Stored, c.Bytes);
    DropResult got = LoadDropFile(file, c.Type, c.Given);
    ASSERT_TRUE(got.Value) << c.Name << ": " << got.Error;
    EXPECT_EQ(got.Value->Node, c.Want) << c.Name;
  }
}

}  // namespace
}  // namespace door
