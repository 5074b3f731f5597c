// The door control file: a plain-text file in the game directory (the game asks for "zyr.ctl")
// that tells the kit which drop file the BBS writes, which serial driver to use and the session
// limits. One keyword per line, its value after a blank.
//
// How we read it:
// - Lines end in CR LF or LF; lines holding no word are skipped, and so are comment lines (their
//   first character ";" or "#"); order does not matter; a keyword given twice takes its last
//   value.
// - Keywords are written in upper case, but any case is accepted: sysops type these by hand and a
//   lower-case "bbstype doorsys" means nothing else. Word values (BBSTYPE, STATUS, CHARSET) are
//   matched the same way.
// - Unknown keywords are ignored, so files written for other door kits still work.
// - BBSTYPE absent is refused ("names no BBSTYPE") unless /L asks for a local logon: a guessed
//   local logon would let a remote caller type anyone's name. An unknown BBSTYPE, a STATUS
//   other than ON or OFF, or an unknown CHARSET is "Invalid parameter".
// - A number that does not parse or is out of range (MAXTIME 0 among them) leaves the default,
//   so a typo in a setting costs that setting, not the door.
// - A DOS end-of-file mark (^Z) ends the file.
// - Our own keywords: CHARSET CP437|UTF8|AUTO (what the caller's terminal takes; AUTO decides from
//   the connection and locale), INACTIVITY <minutes> (0 = never end an idle session) and
//   DOOR32TIME SECONDS|MINUTES|AUTO (the unit of DOOR32.SYS's time left; AUTO goes by the BBS
//   that wrote it), TELNET ON|OFF|AUTO (whether an inherited socket speaks telnet or carries
//   plain data because the BBS speaks telnet itself; AUTO goes by the BBS that DOOR32.SYS names)
//   and DOOR32COMM AUTO|SOCKET (SOCKET: the caller is on the socket of DOOR32.SYS's line 2
//   whatever line 1 says, for a BBS that hands over its socket but writes comm type 0). An
//   unknown DOOR32TIME, TELNET or DOOR32COMM is "Invalid parameter" too.
// - A refusal names the file, the line and the value for the sysop's log (Detail); the caller
//   reads only the kit's message.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace door {

enum class BbsType {
  Local,    // LOCAL: no drop file
  Dorinfo,  // QUICK, RBBS, DORINFO1: DORINFOn.DEF
  Pcb12,    // PCB12: PCBOARD.SYS in each version's layout
  Pcb14,
  Pcb15,
  Wwiv,      // WWIV: CHAIN.TXT
  Phoenix,   // PHOENIX: INFO.BBS
  DoorSys,   // DOORSYS: DOOR.SYS
  Spitfire,  // SPITFIRE: SFDOORS.DAT
  TwoAm,     // 2AM: JUMPER.DAT
  Tribbs,    // TRIBBS: TRIBBS.SYS
  Door32,    // DOOR32: DOOR32.SYS, for BBSes that hand over a socket
};

enum class Charset { Auto, Cp437, Utf8 };

// How a drop file gives the time left: Auto reads it the way its writer is known to write it.
enum class TimeUnit { Auto, Seconds, Minutes };

// Whether an inherited socket carries telnet: On negotiates and escapes, Off only drops telnet
// commands that arrive anyway, Auto goes by the BBS.
enum class TelnetMode { Auto, On, Off };

// PORT1..PORT4: hardware settings of COM1..COM4. Kept for completeness; Linux has no use for them.
struct PortSetting {
  bool Given = false;
  unsigned Base = 0;  // I/O base address, written in hexadecimal ("3F8")
  int Irq = 0;
  bool operator==(const PortSetting&) const = default;
};

struct ControlFile {
  std::string SysopFirst = "The";
  std::string SysopLast = "Sysop";
  std::string BbsName = "Skarnoth BBS";
  BbsType Type = BbsType::Local;
  // Without a BBSTYPE line the kit will not guess: a remote caller asked to type a name could
  // claim anyone's character. Only /L then starts a (local) session.
  bool TypeGiven = false;
  bool StatusLine = true;
  int ComPort = 0;    // 0 = take it from the drop file
  long LockBaud = 0;  // 0 = not locked
  bool Fossil = false;
  bool XFossil = false;
  bool Digi = false;
  std::array<PortSetting, 4> Ports{};
  int StatFore = 15;  // status line colours, PC colours 0..15 on 0..7
  int StatBack = 1;
  int MaxTime = 999;  // minutes in the door at most, whatever the BBS allows
  bool Mono = false;
  bool Color1 = false;
  std::string PauseCode = "@PAUSE@";
  Charset Output = Charset::Auto;
  int InactivityMinutes = 5;  // an idle caller is sent back to the BBS after this; 0 = never
  TimeUnit Door32Time = TimeUnit::Auto;  // DOOR32.SYS's line 9
  TelnetMode Telnet = TelnetMode::Auto;
  bool Door32Socket = false;  // DOOR32COMM SOCKET: line 2's socket whatever line 1 says
  // Keywords the kit does not know, upper-cased, with their values: the program's own settings.
  std::map<std::string, std::string> Extra;
  bool operator==(const ControlFile&) const = default;
};

struct [[nodiscard]] ControlFileResult {
  std::optional<ControlFile> Value;
  std::string Error;  // set when Value is empty; the caller shows "ERROR: " + Error
  // For the sysop: where and what, "zyr.ctl line 3: STATUS MAYBE: ON or OFF". Set with Error
  // when a line was refused.
  std::string Detail;
};

// The BBSTYPE word for each type ("DOORSYS", "PCB14", ...); Dorinfo gives "DORINFO1".
[[nodiscard]] std::string_view BbsTypeName(BbsType type);

// fileName is only for Detail.
[[nodiscard]] ControlFileResult ParseControlFile(std::string_view text,
                                                 std::string_view fileName = "zyr.ctl");

// Reads dir/name; when that file is missing, the kit's own default control file "door.ctl" in the
// same folder. Names match without regard to case, as DOS-era files arrive in either.
[[nodiscard]] ControlFileResult LoadControlFile(const std::filesystem::path& dir,
                                                std::string_view name);

// File helpers shared by the kit's loaders.

// dir/name if it is a regular file, else the first regular file in dir whose name equals name
// ignoring ASCII case.
[[nodiscard]] std::optional<std::filesystem::path> FindIgnoringCase(
    const std::filesystem::path& dir, std::string_view name);

// The whole file, or nothing when it cannot be opened or read; at most limit bytes, so that a
// path naming a device cannot make us read forever.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                                       std::size_t limit);

}  // namespace door
