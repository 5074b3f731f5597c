// BBS drop files: what the BBS tells a door about the caller. Each format is read by one pure
// parser from the file's bytes; the loaders around them only find and read the file.
//
// Every text format: lines end in CR LF or LF, the last line may lack its end, a DOS end-of-file
// mark (^Z) is ignored, blanks around a value are ignored. Lines after the last one we need may
// be missing (writers drop the tail); a file that ends before that is damaged and refused.
//
// Sense rules, because real writers bend every format:
// - Names: a full name splits at its first blank ("Mark S. Atkinson" -> "Mark", "S. Atkinson");
//   a one-word name leaves LastName empty; each part is cut to 30 characters. Control bytes are
//   dropped from every text we keep, since names reach other callers' screens. A file without
//   a caller's name is refused.
// - Time left is clamped to 0..32767 minutes. Where the writer gives seconds we take whole minutes.
// - Node: 0 in the result means the file does not say (or says 0, which writers use for "local");
//   LoadDropFile fills it in (see there).
// - ComPort 0 and Speed 0 mean local or not given; text that is no number there reads as 0
//   (they only inform the status line). Values we depend on (time left, graphics where it is a
//   number, CHAIN.TXT's ANSI, DOOR32's comm type and handle, a node line that is not blank) must
//   be numbers.
//
// The layouts, by the line numbers of the writers' own descriptions:
// - DOOR.SYS: 52 lines, or the original 31. Port 1 ("COM2:", "COM4", "COM0:" = local), speed 2,
//   node 4, name 10, location 11, seconds left 18, minutes left 19, graphics 20 ("GR" or "RIP" =
//   ANSI; "NG", "7E" = none), alias 36. The minutes line wins; the seconds line (/ 60) is used
//   only when the minutes line is no number. 20 lines needed.
// - DORINFOn.DEF: 13 lines, or 12 without the last. BBS name 1, port 4 ("COM1", "COM0" = local),
//   speed 5 ("38400 BAUD,N,8,1"), first name 7, last name 8 (a writer that puts the whole name on
//   line 7 and leaves 8 blank is split), location 9, graphics 10 (0 = none; 1 or 2 = ANSI, the
//   two families of writers differ), minutes left 12. No node: the file's name carries it.
// - CHAIN.TXT: alias 2, real name 3 (the name we take; the alias when it is blank), ANSI 14
//   (1 = yes), seconds left 16 (with a fraction, padded), speed 20, port 21, BBS name 22, node 32
//   when the file is that long. 16 lines needed.
// - PCBOARD.SYS, binary, 128 bytes (a longer PCB15 file keeps its extension after them):
//   PCB14/PCB15: graphics at 11 ('Y' = ANSI), connect speed at 18 (5 characters, "Local"),
//   first name at 25 (15), full name at 84 (25), minutes left at 109 (16-bit, may be negative),
//   node at 111 (one byte: a digit character, or the number itself; blank = none), com port at
//   125 (the same way). PCB15 also honours the "use ANSI" byte at 128.
//   PCB12: speed at 10 (4 characters, "Loca"), full name at 14 (25), first name at 41 (15),
//   graphics at 56 ("-1" = on), and three BASIC single reals: logon time at 72, seconds allowed
//   at 76, time the door was entered at 80 (seconds after midnight); time left is allowed minus
//   used, with a call that ran past midnight counted across it.
// - SFDOORS.DAT: full name 2, speed 5, port 6, minutes left 7, ANSI 10 ("TRUE"/"FALSE"), node 24,
//   location 32. 10 lines needed.
// - TRIBBS.SYS: name 2, ANSI 6 ("Y"/"N"), minutes left 7, location 9, node 11, port 12, speed 13,
//   BBS name 17. 7 lines needed.
// - DOOR32.SYS: comm type 1 (0, 1 or 2), handle 2 (-1 or a descriptor), speed 3, real name 6 (the
//   alias when it is blank), alias 7, time left 9, emulation 10 (0 = ASCII; ANSI, Avatar, RIP and
//   the rest have ANSI), node 11. 10 lines needed.
//   Line 9 is described as minutes, but WWIV 5 writes seconds there (60 times its minutes): with
//   TimeUnit::Auto it is read as seconds when line 4 names WWIV, and when it is over 1440, which
//   cannot be minutes; as minutes otherwise. Seconds or Minutes (DOOR32TIME) say it outright.
// - JUMPER.DAT and INFO.BBS: no public description of these two was at hand. We read name 1,
//   speed 2, port 3, minutes left 4, graphics 5 (a number, or Y/N, TRUE/FALSE), node 6 when given;
//   5 lines needed. Check this against a file the BBS really writes before relying on it.
//
// DOOR32.SYS connection (ConnectionFor): comm type 2 with a handle >= 0 is a telnet socket the
// BBS left open for us, fd = handle. Everything else means the caller is on our standard
// input/output: type 0 (local; a Linux BBS that writes its own socket on line 2 with type 0
// still relays the caller through standard input/output), type 2 with handle -1 (the BBS relays
// the socket itself) and type 1 (serial, which a Linux BBS has attached to standard input/output).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "door/control.h"

namespace door {

struct DropInfo {
  std::string FirstName;  // up to 30 characters each
  std::string LastName;
  std::string Alias;  // where the format has one
  bool Ansi = false;
  int MinutesLeft = 0;
  int Node = 0;  // 0 = not in the file
  int ComPort = 0;
  long Speed = 0;
  int CommType = -1;  // DOOR32.SYS only: 0 local, 1 serial, 2 telnet
  int Handle = -1;    // DOOR32.SYS only
  std::string BbsName;
  std::string Location;
  bool operator==(const DropInfo&) const = default;
};

struct [[nodiscard]] DropResult {
  std::optional<DropInfo> Value;
  std::string Error;  // set when Value is empty
};

// door32Time is the unit of DOOR32.SYS's time left; other formats ignore it.
[[nodiscard]] DropResult ParseDropFile(BbsType type, std::string_view bytes,
                                       TimeUnit door32Time = TimeUnit::Auto);

// The name the BBS gives the file: "DOOR.SYS", "PCBOARD.SYS", "DORINFO3.DEF" (node 0 or 1 ->
// "DORINFO1.DEF"); empty for Local.
[[nodiscard]] std::string DropFileName(BbsType type, int node);

// The drop file to read. pathOrFile is the file itself or the folder that holds it (empty = the
// current folder); names match without regard to case. For DORINFO a folder gives DORINFOn.DEF,
// and on node 1 (or none given) DORINFO.DEF when there is no DORINFO1.DEF. Node 2 never takes
// DORINFO1.DEF: that is node 1's caller. A BBS that writes DORINFO1.DEF on every node names the
// file itself with /P.
[[nodiscard]] std::optional<std::filesystem::path> FindDropFile(
    const std::filesystem::path& pathOrFile, BbsType type, int node);

// What the kit says when the drop file can't be opened: "Cannot load DOOR.SYS", "Can't open
// DORINFO2.DEF" (the node's file), "Error in opening "Chain.txt"", ...
[[nodiscard]] std::string OpenFailureMessage(BbsType type, int node);

// Finds, reads and parses the drop file. node is the command line's (0 = not given); it picks
// DORINFOn.DEF. The node of the result is never 0: the file's own, else node, else the n of a
// DORINFOn.DEF name, else 1. (DORINFO files hold no node, and many writers name the file
// DORINFO1.DEF on every node, so the name counts only when nothing better is known.) A session
// that lets the command line overrule the file, to correct a writer that always writes the same
// node, does so itself.
[[nodiscard]] DropResult LoadDropFile(const std::filesystem::path& pathOrFile, BbsType type,
                                      int node, TimeUnit door32Time = TimeUnit::Auto);

enum class Connection { Stdio, Socket };

// How the caller is connected, by the rule above; every format but DOOR32.SYS means Stdio.
// socketWhateverType (DOOR32COMM SOCKET) takes a DOOR32.SYS handle of 0 or more as the caller's
// socket whatever the comm type says: WWIV hands its socket over but writes type 0.
[[nodiscard]] Connection ConnectionFor(const DropInfo& info, bool socketWhateverType = false);

// Whether the inherited socket carries the raw telnet connection, so that we negotiate and
// escape (TELNET ON), or plain data because the BBS speaks telnet itself (OFF). AUTO: plain
// data from Synchronet (DOOR32.SYS line 4), telnet from every other BBS.
[[nodiscard]] bool SocketSpeaksTelnet(TelnetMode mode, const DropInfo& info);

}  // namespace door
