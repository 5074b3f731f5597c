// The small screen and prompt routines every screen of the game and the editor uses.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/gamefiles.h"
#include "door/door.h"

namespace skarn {

inline constexpr const char* kScreenFile = "RESOURCE.ANS";

// Foreground 7 on black, then c: the background is always black afterwards.
void SetColor(door::Door& line, int c);
void SetBackground(door::Door& line, int c);
void BlankLines(door::Door& line, int n);
std::string UpperCase(std::string_view text);
// A prompt whose parts alternate between two colours, starting with `first` (the bracketed choices
// and the keys of the game's questions); `second` stays set for the echo of the answer.
void WriteAlternating(door::Door& line, int first, int second,
                      std::initializer_list<std::string_view> parts);
// Reads keys, upper-cased, until one of `keys`; others are ignored without echo.
char ReadKeyOf(door::Door& line, std::string_view keys);
// "[PAUSE]" in colour 15, then any key.
void Pause(door::Door& line);
// "[PAUSE]" in the colour already set (the screens whose text runs on into the pause), then any
// key.
void PauseInCurrentColour(door::Door& line);
// "[Y/N] : " and only Y or N; echoed, the line ended, one empty line.
char AskYesNo(door::Door& line);
// Timed waits; they keep the line watched instead of spinning on the clock.
void WaitHundredths(door::Door& line, int n);
void WaitSeconds(door::Door& line, int n);
void ShowCurrentTime(door::Door& line, const Clock& clock);
std::string RaceName(char letter);
void ShowRaceName(door::Door& line, char letter);
// Every line of a text file with a line end, no paging; leaves colour 10 set.
void TypeTextFile(door::Door& line, const GameDir& files, std::string_view name);
// A section of RESOURCE.ANS by its letter.
void ShowScreen(door::Door& line, GameDir& files, char letter);

// Text another caller typed or a game file holds (aliases, wall lines, pages, messages, ship
// names, the news), made safe for this caller's terminal: control bytes become spaces, and for a
// terminal that takes the PC's bytes as they are, 128..159 become look-alike letters, since an
// 8-bit terminal may read them as controls (155 starts an escape sequence). In UTF-8 they go out
// as their own letters.
std::string Untrusted(const door::Door& line, std::string_view text);
// The same for a terminal named by its character set: a file the BBS shows to callers of any set
// (the score bulletins) is made safe as for a PC terminal.
std::string UntrustedText(std::string_view text, bool utf8);

// Each line in one colour, each with its line end.
void SayLines(door::Door& line, int colour, std::initializer_list<std::string_view> lines);
// The same, one blank line and the pause: how most refusals and narratives end.
void SayLinesAndPause(door::Door& line, int colour, std::initializer_list<std::string_view> lines);
// A speech: a double quote before the first word of the first line (after its leading spaces)
// and another after the last line.
void SaySpeech(door::Door& line, int colour, std::initializer_list<std::string_view> lines);
// `before` in `colour`, the number in colour 15, `after` in `colour`; no line end.
void SayNumber(door::Door& line, int colour, std::string_view before, long long n,
               std::string_view after);
// The same, then the line end.
void SayNumberLine(door::Door& line, int colour, std::string_view before, long long n,
                   std::string_view after);
// A run of text in one colour; SayRuns writes several as one line's parts, no line end.
struct ColourRun {
  int Colour;
  std::string_view Text;
};
void SayRuns(door::Door& line, std::initializer_list<ColourRun> runs);
// A menu line's key and label, "[" key "] " label, each menu in its own colours; no line end.
struct KeyLabelColours {
  int Bracket;
  int Key;
  int Label;
};
void SayKeyLabel(door::Door& line, std::string_view key, std::string_view label,
                 const KeyLabelColours& colours);
// Text in `colour` on `background`, the background black again after it (the headings the
// multi-node screens show on a coloured bar).
void SayOnBackground(door::Door& line, int colour, int background, std::string_view text);
// Moves to a 1-based column of the current row.
void AtColumn(door::Door& line, int column);
// A list number as the shops show it: right-aligned in two columns, then ". ".
std::string ListNumber(int n);

}  // namespace skarn
