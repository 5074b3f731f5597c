// The caller's character set, found by itself: with CHARSET AUTO the kit asks the terminal. It
// writes a carriage return, "é" in UTF-8 (two bytes) and a cursor-position request: a UTF-8
// terminal shows one character and reports column 2, a terminal of the PC character set (or any
// 8-bit one) shows two and reports column 3. A terminal that does not answer within the probe's
// bound leaves the choice to the locale. Whatever the choice, a caller whose terminal sends UTF-8
// anyway (a UTF-8 terminal in CP437 mode) has it read as UTF-8 and kept in CP437.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace door {

// How long the terminal has to answer: a round trip across the world and back, not a wait the
// caller notices.
inline constexpr std::chrono::milliseconds kCharsetProbeLimit{500};

// The bytes of the question, and of what takes its traces off the screen afterwards.
inline constexpr std::string_view kCharsetProbe = "\r\xC3\xA9\x1b[6n";
inline constexpr std::string_view kCharsetProbeErase = "\r\x1b[K";

// Whether a locale's name says UTF-8 by its codeset ("en_US.UTF-8", "de_DE.utf8@euro"), for a
// name setlocale refuses because that locale is not installed (a fresh system has C.UTF-8 only):
// the caller's terminal is what the name describes all the same.
bool LocaleNameSaysUtf8(std::string_view name);

// The locale of character handling as the environment names it: LC_ALL, else LC_CTYPE, else
// LANG, the first that is set and not empty.
std::string LocaleNameFromEnvironment();

// "UTF-8" or "CP437", for the status line.
std::string CharsetLabel(bool utf8);

// A cursor-position report (ESC [ row ; column R, or ESC [ ? row ; column R) taken out of
// `input`; the bytes around it stay there in order, since they are keys the caller typed.
std::optional<int> TakeCursorColumn(std::string& input);

// The terminal's answer read as above: UTF-8 at column 2, 8-bit at 3 or more; nothing for a
// column that says neither (a terminal that printed nothing).
std::optional<bool> Utf8FromColumn(int column);

struct ProbeResult {
  std::optional<bool> Utf8;  // nothing: no usable answer in time
  std::string Typed;         // what the caller sent meanwhile, for the session to read
};

// Asks the terminal on outFd and waits for its report on inFd (non-blocking) until `limit` has
// passed or the report came. The wait ends at once on a hang-up signal or the end of the input.
ProbeResult ProbeTerminal(int inFd, int outFd, std::chrono::milliseconds limit);

// Keys typed at a terminal the kit treats as CP437: a complete UTF-8 sequence is taken as UTF-8
// and becomes its CP437 byte (dropped when it has none among the upper half); every other byte,
// the PC's own characters among them, passes as it is. A sequence split between two reads is
// put together: its start waits for the next bytes, which a lone PC character of that range
// (a box corner, a Greek letter, the German sharp s) thereby does too, until the next key or, when
// none comes, as long as a lone ESC waits (Release).
class TypedUtf8 {
 public:
  std::string Feed(std::string_view bytes);
  bool Holding() const { return !held_.empty(); }
  // What waits for the rest of a sequence that did not come: the PC's own bytes after all.
  std::string Release() { return std::exchange(held_, {}); }

 private:
  std::string held_;  // the start of a sequence the last read ended in
};

}  // namespace door
