// The door session: everything the game says to the caller and every key it reads goes through
// here. Output collects in one buffer that is written when the program waits (for a key or a
// timed pause) or ends, so a whole screen costs one write. Waiting uses poll() with a timeout that
// is only as short as the next thing due (status clock, time limit, inactivity), so a node that
// waits for a key uses no CPU.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "door/ansi.h"
#include "door/charset.h"
#include "door/cp437.h"
#include "door/decoder.h"
#include "door/sections.h"
#include "door/telnet.h"

namespace door {

// Finished: the program ended the visit itself (a refusal, a full game); the caller was told.
enum class EndReason { CarrierLost, TimeUp, SysopEject, Inactivity, Finished };

// Thrown from any wait or write when the session is over; it unwinds to main, where the program's
// exit routine runs once.
struct SessionEnded {
  EndReason Reason;
};

struct Caller {
  std::string FirstName;  // up to 30 characters each; with LastName the key of the character
  std::string LastName;
  std::string BbsName;
  std::string SysopName;
  bool Ansi = true;
  int Node = 1;
};

struct DoorOptions {
  int InFd = 0;         // the caller's bytes
  int OutFd = 1;        // to the caller
  bool Telnet = false;  // the line speaks telnet: we negotiate, answer and escape 0xFF
  // Telnet commands that arrive are dropped without an answer (a socket of plain data from a BBS
  // that speaks telnet itself may still pass one on).
  bool FilterTelnet = false;
  bool Utf8 = false;  // translate CP437 to UTF-8 for the caller
  // The sysop's console when it is not the caller's line (a socket caller with a terminal on
  // standard input/output); it mirrors the output and its keys count as the caller's.
  int LocalInFd = -1;
  int LocalOutFd = -1;
  bool LocalUtf8 = false;
  // Local mode: the caller sits at the console, so sysop keys come from the caller's line.
  bool CallerIsLocal = false;
  bool StatusLine = false;  // drawn on the console only (local line or mirror)
  int StatusFore = 15;
  int StatusBack = 1;
  int ConsoleRows = 25;
  int MinutesAllowed = 60;
  int InactivityMinutes = 0;  // 0 = never
  // After an ESC, how long the rest of an arrow or function key may take. A network can split
  // one, so a remote line waits as long as terminal libraries do; a rest that comes within the
  // same time again, after the ESC was given as a key, is dropped instead of typed.
  std::chrono::milliseconds EscapeWait{400};
  // The same for the console's own keyboard, whose terminal sends a sequence in one piece.
  std::chrono::milliseconds ConsoleEscapeWait{60};
  // A caller who takes this long to accept a single write is not coming back.
  std::chrono::milliseconds WriteStallLimit{60'000};
  // What the caller's line sent before the session began (while the kit asked the terminal its
  // character set): read first, as if it had just come.
  std::string EarlyInput;
  // The caller's character set for the status line ("UTF-8", "CP437"); empty shows none.
  std::string CharsetLabel;
};

class Door {
 public:
  using ClockFn = std::function<std::chrono::steady_clock::time_point()>;

  Door(DoorOptions options, Caller caller, ClockFn clock = {});
  ~Door();
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  const Caller& GetCaller() const { return caller_; }
  // Whether the caller's terminal gets UTF-8 (else the PC's bytes as they are).
  bool CallerUtf8() const { return opt_.Utf8; }
  void SetCaller(Caller caller) { caller_ = std::move(caller); }
  void SetProgramName(std::string name);

  // Output.
  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void ClearScreen();
  void ClearToEol();
  void MoveCursor(int column, int row);  // 1-based
  void SetColors(int fore, int back);    // fore 0..15, 16 and above blink; back 0..7
  void SetFore(int fore) { SetColors(fore, tracker_.Current().Back); }
  void SetBack(int back);
  int Column() const { return tracker_.Column(); }
  int Row() const { return tracker_.Row(); }
  // Sends the buffer now. Throws SessionEnded when the caller is gone.
  void Flush();

  // Input. Every wait can end the session (carrier, time, sysop, inactivity).
  int ReadKey();
  // The same, or nothing as soon as `wake` becomes readable first (a watch on the files other
  // nodes write); the caller drains it.
  std::optional<int> ReadKeyUnlessWoken(int wake);
  bool KeyWaiting();
  std::string ReadLine(std::size_t maxLength = 255);
  // At most maxLength characters; with `field` the area shows as blanks on blue first.
  std::string ReadField(std::size_t maxLength, bool field);
  // A pause that keeps the carrier watched and keys typed meanwhile for later.
  void Sleep(std::chrono::milliseconds duration);
  // The same, ending early when `wake` becomes readable (a watch on files another node writes);
  // the caller drains it.
  void Sleep(std::chrono::milliseconds duration, int wake);

  int MinutesLeft() const;
  void AddMinutes(int minutes);  // the sysop's F7/F8

  // A section of a screen file (see ScreenSections). No file: it is missing, which is said.
  void ShowSection(char letter, std::string_view fileName, const ScreenSections* file);

  // The session ends; tells the caller why (where it still can) and throws SessionEnded.
  [[noreturn]] void End(EndReason reason);
  // Why the session ended, as the caller was told ("(*** Time limit exceeded ***)"); empty when
  // it has not ended or was not told. Whatever the program shows after the end repeats it last.
  const std::string& EndNotice() const { return endNotice_; }
  // The caller's line ended (end of input, a hang-up) within the first second: a BBS that hands
  // the door no caller at all looks like this.
  bool LineEndedAtOnce() const { return lineEndedAtOnce_; }

  // The number of write() calls made so far (the benchmarks count them).
  std::size_t WriteCalls() const { return writeCalls_; }

 private:
  std::chrono::steady_clock::time_point Now() const;
  void Emit(std::string_view cp437);
  void Overlay(std::string_view cp437);
  std::chrono::seconds WarningBefore() const;
  void WarnInactivity();
  void TakeNoticeAway();
  // An ESC waiting for the rest of its sequence, on one line.
  struct EscapeTiming {
    std::optional<std::chrono::steady_clock::time_point> Since;
    std::chrono::steady_clock::time_point LateRestUntil{};
    std::optional<std::chrono::steady_clock::time_point> HeldSince;  // a typed byte held back
  };

  void WaitForInput(std::optional<std::chrono::steady_clock::time_point> until);
  bool ReadAvailable(int fd, bool isCallerLine);
  void TakeInput(std::string_view bytes, bool isCallerLine);
  void TakeKeys(std::string_view bytes, bool isCallerLine,
                std::chrono::steady_clock::time_point now);
  std::chrono::milliseconds EscapeWaitOf(bool isCallerLine) const;
  void ResolveQuietEscapes(std::chrono::steady_clock::time_point reached);
  void HandleSysopKey(int key);
  void Chat();
  std::string StatusText(int minutesLeft) const;
  void DrawStatus(std::string& out);
  void SendBuffers();
  enum class Written { All, Failed, CallerGone };
  Written WriteAll(int fd, const std::string& bytes);
  Written WaitWritable(int fd, std::chrono::steady_clock::time_point stallEnd);
  void CheckDeadlines();
  std::string EndText(EndReason reason) const;
  bool IsPrintable(int key) const;

  DoorOptions opt_;
  Caller caller_;
  ClockFn clock_;
  std::string programName_ = "Door";
  AnsiTracker tracker_;
  std::string callerOut_;
  std::string localOut_;
  Utf8Encoder callerEnc_, localEnc_;
  KeyDecoder callerKeys_, localKeys_;
  EscapeTiming callerEsc_, localEsc_;
  TelnetFilter telnet_;
  Utf8ToCp437 callerUtf8In_, localUtf8In_;
  TypedUtf8 callerTyped_, localTyped_;  // UTF-8 typed while the line is in CP437
  std::chrono::steady_clock::time_point start_, lastKey_;
  int extraMinutes_ = 0;
  bool carrierLost_ = false;
  bool ended_ = false;
  std::string endNotice_;
  bool lineEndedAtOnce_ = false;
  int wakeFd_ = -1;  // watched too while a Sleep with a wake descriptor runs
  bool woken_ = false;
  int lastStatusMinutes_ = -1;
  bool statusHelp_ = false;
  bool warned_ = false;  // of the inactivity timeout, since the last key
  int noticeRow_ = 0;    // the row the warning stands on; 0 = none shown
  std::size_t writeCalls_ = 0;
};

}  // namespace door
