#include "door/control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "door/testing/temp_dir.h"
#include "door/testing/text.h"

namespace door {
namespace {

namespace fs = std::filesystem;

ControlFile Changed(const std::function<void(ControlFile&)>& change) {
  ControlFile ctl;
  change(ctl);
  return ctl;
}

// The same door session written four ways.
const char* const kSameSession[] = {
    "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\nBBSNAME The Far Side\r\nBBSTYPE DOORSYS\r\nSTATUS OFF\r\n"
    "MAXTIME 45\r\n",
    "MAXTIME 45\nSTATUS OFF\nBBSTYPE DOORSYS\nBBSNAME The Far Side\nSYSOPLAST Lee\nSYSOPFIRST "
    "Ann",
    "\r\n\r\nBBSTYPE DOORSYS\r\n\r\n   \r\nSYSOPFIRST Ann\r\n\tSYSOPLAST   Lee  \r\n\r\n"
    "BBSNAME The Far Side\r\nSTATUS OFF\r\nMAXTIME 45\r\n\r\n",
    "; a note for the sysop\nSYSOPFIRST Ann\nSYSOPLAST Lee\nNODEINFO yes please\nBBSNAME The Far "
    "Side\nbbstype doorsys\nstatus off\nMaxTime 45\nRIPSCRIPT\n",
};

TEST(ControlFile, OrderBlankLinesAndUnknownKeywordsGiveTheSameSession) {
  ControlFile want = Changed([](ControlFile& c) {
    c.SysopFirst = "Ann";
    c.SysopLast = "Lee";
    c.BbsName = "The Far Side";
    c.Type = BbsType::DoorSys;
    c.TypeGiven = true;
    c.StatusLine = false;
    c.MaxTime = 45;
  });
  for (const char* text : kSameSession) {
    ControlFileResult got = ParseControlFile(text);
    ASSERT_TRUE(got.Value) << got.Error;
    got.Value->Extra.clear();  // what the kit does not know it keeps for the program (below)
    EXPECT_EQ(*got.Value, want) << text;
  }
}

TEST(ControlFile, UnknownKeywordsAreKeptForTheProgram) {
  ControlFileResult got = ParseControlFile("BBSTYPE DOOR32\r\nhelpkeys abc\r\nFIGHTKEYS Q W E\r\n");
  ASSERT_TRUE(got.Value);
  EXPECT_EQ(got.Value->Extra.at("HELPKEYS"), "abc");
  EXPECT_EQ(got.Value->Extra.at("FIGHTKEYS"), "Q W E");
  EXPECT_EQ(got.Value->Extra.count("BBSTYPE"), 0u);
}

TEST(ControlFile, EmptyFileGivesTheBuiltInSession) {
  ControlFileResult got = ParseControlFile("");
  ASSERT_TRUE(got.Value);
  EXPECT_EQ(got.Value->SysopFirst, "The");
  EXPECT_EQ(got.Value->SysopLast, "Sysop");
  EXPECT_EQ(got.Value->BbsName, "Skarnoth BBS");
  EXPECT_EQ(got.Value->Type, BbsType::Local);
  EXPECT_FALSE(got.Value->TypeGiven);
  EXPECT_TRUE(got.Value->StatusLine);
  EXPECT_EQ(got.Value->MaxTime, 999);
  EXPECT_EQ(got.Value->PauseCode, "@PAUSE@");
  EXPECT_EQ(got.Value->Output, Charset::Auto);
  EXPECT_EQ(got.Value->InactivityMinutes, 5);
  EXPECT_EQ(got.Value->Door32Time, TimeUnit::Auto);
  EXPECT_FALSE(got.Value->Mono);
}

struct Setting {
  const char* Text;
  ControlFile Want;
  const char* Name = nullptr;  // where the text alone would not name the case
};

const Setting kSettings[] = {
    {"BBSTYPE LOCAL", Changed([](ControlFile& c) {
       c.Type = BbsType::Local;
       c.TypeGiven = true;
     })},
    {"BBSTYPE QUICK", Changed([](ControlFile& c) {
       c.Type = BbsType::Dorinfo;
       c.TypeGiven = true;
     })},
    {"BBSTYPE RBBS", Changed([](ControlFile& c) {
       c.Type = BbsType::Dorinfo;
       c.TypeGiven = true;
     })},
    {"BBSTYPE DORINFO1", Changed([](ControlFile& c) {
       c.Type = BbsType::Dorinfo;
       c.TypeGiven = true;
     })},
    {"BBSTYPE PCB12", Changed([](ControlFile& c) {
       c.Type = BbsType::Pcb12;
       c.TypeGiven = true;
     })},
    {"BBSTYPE PCB14", Changed([](ControlFile& c) {
       c.Type = BbsType::Pcb14;
       c.TypeGiven = true;
     })},
    {"BBSTYPE PCB15", Changed([](ControlFile& c) {
       c.Type = BbsType::Pcb15;
       c.TypeGiven = true;
     })},
    {"BBSTYPE WWIV", Changed([](ControlFile& c) {
       c.Type = BbsType::Wwiv;
       c.TypeGiven = true;
     })},
    {"BBSTYPE PHOENIX", Changed([](ControlFile& c) {
       c.Type = BbsType::Phoenix;
       c.TypeGiven = true;
     })},
    {"BBSTYPE DOORSYS", Changed([](ControlFile& c) {
       c.Type = BbsType::DoorSys;
       c.TypeGiven = true;
     })},
    {"BBSTYPE SPITFIRE", Changed([](ControlFile& c) {
       c.Type = BbsType::Spitfire;
       c.TypeGiven = true;
     })},
    {"BBSTYPE 2AM", Changed([](ControlFile& c) {
       c.Type = BbsType::TwoAm;
       c.TypeGiven = true;
     })},
    {"BBSTYPE TRIBBS", Changed([](ControlFile& c) {
       c.Type = BbsType::Tribbs;
       c.TypeGiven = true;
     })},
    {"BBSTYPE DOOR32", Changed([](ControlFile& c) {
       c.Type = BbsType::Door32;
       c.TypeGiven = true;
     })},
    {"STATUS ON", Changed([](ControlFile& c) { c.StatusLine = true; })},
    {"STATUS OFF", Changed([](ControlFile& c) { c.StatusLine = false; })},
    {"COMPORT 2", Changed([](ControlFile& c) { c.ComPort = 2; })},
    {"LOCKBAUD 38400", Changed([](ControlFile& c) { c.LockBaud = 38400; })},
    {"FOSSIL", Changed([](ControlFile& c) { c.Fossil = true; })},
    {"XFOSSIL", Changed([](ControlFile& c) { c.XFossil = true; })},
    {"DIGI", Changed([](ControlFile& c) { c.Digi = true; })},
    {"PORT2 2F8 3", Changed([](ControlFile& c) {
       c.Ports[1] = {true, 0x2F8, 3};
     })},
    {"PORT4 0x2E8 5", Changed([](ControlFile& c) {
       c.Ports[3] = {true, 0x2E8, 5};
     })},
    {"STATFORE 14", Changed([](ControlFile& c) { c.StatFore = 14; })},
    {"STATBACK 4", Changed([](ControlFile& c) { c.StatBack = 4; })},
    {"MAXTIME 30", Changed([](ControlFile& c) { c.MaxTime = 30; })},
    {"MONO", Changed([](ControlFile& c) { c.Mono = true; })},
    {"MONO\nCOLOR", Changed([](ControlFile& c) { c.Mono = false; })},
    {"COLOR1", Changed([](ControlFile& c) { c.Color1 = true; })},
    {"PAUSECODE <more>", Changed([](ControlFile& c) { c.PauseCode = "<more>"; })},
    {"SYSOPFIRST Mary Ann", Changed([](ControlFile& c) { c.SysopFirst = "Mary Ann"; })},
    {"BBSNAME   Nowhere  Land  ", Changed([](ControlFile& c) { c.BbsName = "Nowhere  Land"; })},
    {"CHARSET UTF8", Changed([](ControlFile& c) { c.Output = Charset::Utf8; })},
    {"CHARSET utf-8", Changed([](ControlFile& c) { c.Output = Charset::Utf8; })},
    {"CHARSET CP437", Changed([](ControlFile& c) { c.Output = Charset::Cp437; })},
    {"CHARSET CP437\nCHARSET AUTO", Changed([](ControlFile& c) { c.Output = Charset::Auto; })},
    {"INACTIVITY 0", Changed([](ControlFile& c) { c.InactivityMinutes = 0; })},
    {"INACTIVITY 12", Changed([](ControlFile& c) { c.InactivityMinutes = 12; })},
    {"DOOR32TIME SECONDS", Changed([](ControlFile& c) { c.Door32Time = TimeUnit::Seconds; })},
    {"door32time minutes", Changed([](ControlFile& c) { c.Door32Time = TimeUnit::Minutes; })},
    {"DOOR32TIME MINUTES\nDOOR32TIME AUTO",
     Changed([](ControlFile& c) { c.Door32Time = TimeUnit::Auto; })},
    {"TELNET OFF", Changed([](ControlFile& c) { c.Telnet = TelnetMode::Off; })},
    {"telnet on", Changed([](ControlFile& c) { c.Telnet = TelnetMode::On; })},
    {"TELNET OFF\nTELNET AUTO", Changed([](ControlFile& c) { c.Telnet = TelnetMode::Auto; })},
    {"DOOR32COMM SOCKET", Changed([](ControlFile& c) { c.Door32Socket = true; })},
    {"DOOR32COMM SOCKET\nDOOR32COMM AUTO", ControlFile{}, "DOOR32COMM_SOCKET_ThenAUTO"},
    {"MAXTIME 20\nMAXTIME 40", Changed([](ControlFile& c) { c.MaxTime = 40; })},
    {"MAXTIME 45\x1a", Changed([](ControlFile& c) { c.MaxTime = 45; }), "MAXTIME_45_EndOfFile"},
    {"MAXTIME 45\r\n\x1a\x1a", Changed([](ControlFile& c) { c.MaxTime = 45; }),
     "MAXTIME_45_EndOfFileOnItsOwnLine"},
    // Comment lines say nothing, not even a keyword they mention.
    {"; MAXTIME 30", ControlFile{}, "SemicolonComment"},
    {"  # BBSTYPE WWIV\r\nMAXTIME 20", Changed([](ControlFile& c) { c.MaxTime = 20; }),
     "HashCommentThenMAXTIME_20"},
    // Numbers that make no sense leave the default.
    {"MAXTIME lots", ControlFile{}},
    {"MAXTIME -5", ControlFile{}, "MAXTIME_Negative"},
    {"MAXTIME 0", ControlFile{}},
    {"STATFORE 16", ControlFile{}},
    {"STATBACK 8", ControlFile{}},
    {"PORT1 nowhere", ControlFile{}},
    {"PORT5 3F8 4", ControlFile{}},
    {"SYSOPLAST", ControlFile{}},
};

class ControlSetting : public ::testing::TestWithParam<Setting> {};

TEST_P(ControlSetting, Applies) {
  ControlFileResult got = ParseControlFile(GetParam().Text);
  ASSERT_TRUE(got.Value) << got.Error;
  got.Value->Extra.clear();  // the program's own keywords are tested on their own
  EXPECT_EQ(*got.Value, GetParam().Want);
}

// Named after the setting's text: "BBSTYPE DOOR32" runs as BBSTYPE_DOOR32.
INSTANTIATE_TEST_SUITE_P(Keywords, ControlSetting, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& c) {
                           return c.param.Name ? std::string(c.param.Name)
                                               : testing::CaseName(c.param.Text);
                         });

TEST(ControlFile, BadWordValuesStopTheDoor) {
  const char* const cases[] = {
      "BBSTYPE MAXIMUS",  "BBSTYPE",      "BBSTYPE DOOR SYS",
      "STATUS MAYBE",     "STATUS",       "STATUS 1",
      "CHARSET LATIN1",   "CHARSET",      "SYSOPFIRST Ann\r\nBBSTYPE DOORSYS\r\nSTATUS YES\r\n",
      "DOOR32TIME HOURS", "DOOR32TIME",   "TELNET MAYBE",
      "TELNET",           "DOOR32COMM 2",
  };
  for (const char* text : cases) {
    ControlFileResult got = ParseControlFile(text);
    EXPECT_FALSE(got.Value) << text;
    EXPECT_EQ(got.Error, "Invalid parameter") << text;
  }
}

// The caller reads the kit's message; the sysop's log says where to look and what would do.
TEST(ControlFile, ARefusalNamesTheFileTheLineAndTheValue) {
  struct Case {
    const char* Text;
    const char* Detail;
  } cases[] = {
      {"BBSTYPE DOOR32\r\n\r\nSTATUS MAYBE\r\n", "zyr.ctl line 3: STATUS MAYBE: ON or OFF"},
      {"; notes\nbbstype maximus\n",
       "zyr.ctl line 2: bbstype maximus: one of DOOR32, DOORSYS, DORINFO1, QUICK, RBBS, WWIV, "
       "PCB12, PCB14, PCB15, PHOENIX, SPITFIRE, 2AM, TRIBBS or LOCAL"},
      {"CHARSET LATIN1", "zyr.ctl line 1: CHARSET LATIN1: CP437, UTF8 or AUTO"},
      {"DOOR32TIME HOURS", "zyr.ctl line 1: DOOR32TIME HOURS: SECONDS, MINUTES or AUTO"},
      {"TELNET YES", "zyr.ctl line 1: TELNET YES: ON, OFF or AUTO"},
      {"DOOR32COMM 2", "zyr.ctl line 1: DOOR32COMM 2: SOCKET or AUTO"},
      {"STATUS \x1b[2J", "zyr.ctl line 1: STATUS ?[2J: ON or OFF"},
  };
  for (const Case& c : cases) {
    ControlFileResult got = ParseControlFile(c.Text);
    EXPECT_FALSE(got.Value) << c.Text;
    EXPECT_EQ(got.Error, "Invalid parameter") << c.Text;
    EXPECT_EQ(got.Detail, c.Detail) << c.Text;
  }
  const ControlFileResult longLine = ParseControlFile("STATUS " + std::string(200, 'X'));
  EXPECT_EQ(longLine.Detail, "zyr.ctl line 1: STATUS " + std::string(53, 'X') + "...: ON or OFF");
}

TEST(ControlFile, ARefusalNamesTheFileThatWasRead) {
  testing::TempDir dir;
  dir.Write("ZYR.CTL2", "BBSTYPE DOORSYS\nSTATUS SOMETIMES\n");
  EXPECT_EQ(LoadControlFile(dir.path(), "zyr.ctl2").Detail,
            "ZYR.CTL2 line 2: STATUS SOMETIMES: ON or OFF");
}

TEST(ControlFile, TypeNamesReadBack) {
  for (BbsType type : {BbsType::Local, BbsType::Dorinfo, BbsType::Pcb12, BbsType::Pcb14,
                       BbsType::Pcb15, BbsType::Wwiv, BbsType::Phoenix, BbsType::DoorSys,
                       BbsType::Spitfire, BbsType::TwoAm, BbsType::Tribbs, BbsType::Door32}) {
    ControlFileResult got = ParseControlFile("BBSTYPE " + std::string(BbsTypeName(type)));
    ASSERT_TRUE(got.Value) << BbsTypeName(type);
    EXPECT_EQ(got.Value->Type, type);
  }
}

using testing::TempDir;

TEST(ControlFile, LoadsTheNamedFile) {
  TempDir dir;
  dir.Write("zyr.ctl", "BBSTYPE DOOR32\r\n");
  dir.Write("door.ctl", "BBSTYPE WWIV\r\n");
  ControlFileResult got = LoadControlFile(dir.path(), "zyr.ctl");
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->Type, BbsType::Door32);
}

TEST(ControlFile, NameMatchesWithoutRegardToCase) {
  TempDir dir;
  dir.Write("ZYR.CTL", "BBSTYPE DOOR32\r\n");
  ControlFileResult got = LoadControlFile(dir.path(), "zyr.ctl");
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->Type, BbsType::Door32);
}

TEST(ControlFile, FallsBackToTheKitsDefaultFile) {
  TempDir dir;
  dir.Write("DOOR.CTL", "BBSTYPE WWIV\r\n");
  ControlFileResult got = LoadControlFile(dir.path(), "zyr.ctl");
  ASSERT_TRUE(got.Value) << got.Error;
  EXPECT_EQ(got.Value->Type, BbsType::Wwiv);
}

TEST(ControlFile, BothMissingIsReportedByName) {
  TempDir dir;
  ControlFileResult got = LoadControlFile(dir.path(), "zyr.ctl2");
  EXPECT_FALSE(got.Value);
  EXPECT_EQ(got.Error, "Configuration file, zyr.ctl2, is missing!");
}

TEST(ControlFile, LoadPassesParseErrorsOn) {
  TempDir dir;
  dir.Write("zyr.ctl", "STATUS SOMETIMES\r\n");
  EXPECT_EQ(LoadControlFile(dir.path(), "zyr.ctl").Error, "Invalid parameter");
}

TEST(ControlFile, AFolderWithTheNameIsNotTheFile) {
  TempDir dir;
  fs::create_directory(dir.path() / "zyr.ctl");
  EXPECT_EQ(LoadControlFile(dir.path(), "zyr.ctl").Error,
            "Configuration file, zyr.ctl, is missing!");
}

}  // namespace
}  // namespace door
