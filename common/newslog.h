// The news log (log.dat today, yestlog.dat yesterday) and the coloured-line text format it
// shares with the instructions and the heroes list: a colour number, a space, "!", the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/gamefiles.h"

namespace skarn {

inline constexpr std::string_view NewsLogFileName = "log.dat";
inline constexpr std::string_view YesterdayLogFileName = "yestlog.dat";
inline constexpr std::string_view NewsHeaderLine =
    "14 !-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-= Universe Today =-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";
inline constexpr std::string_view NoLogLine = "12 ! There is no log for this day yet.";

// Colour used for a line whose colour number is missing or outside 0..15.
inline constexpr int FallbackColour = 7;
// A line is read up to this many characters of text.
inline constexpr std::size_t MaxLineText = 255;

struct ColouredLine {
  int Colour = FallbackColour;
  std::string Text;
  friend bool operator==(const ColouredLine&, const ColouredLine&) = default;
};

// "9 !Maintenance Runs." is colour 9, text "Maintenance Runs.". Damage is tolerated: a line
// without a usable colour number is shown whole in FallbackColour.
ColouredLine ParseColouredLine(std::string_view line);
std::vector<ColouredLine> ParseColouredText(std::string_view text);
std::string FormatColouredLine(int colour, std::string_view text);

// Appends one coloured line ("15 !" + ...) to today's log under its lock, replacing the file
// atomically; a new log (none, an empty one, or one holding only the "no log" line) starts with
// the "Universe Today" header. Line breaks inside the line
// become spaces, so one call always adds exactly one line. The line added at the end of a log
// is synced as `durability` says; a log replaced whole is always synced.
void AppendNews(GameDir& dir, std::string_view line, Durability durability = Durability::Synced);
// Creates yestlog.dat and log.dat holding the "no log" line when they are missing.
void EnsureLogs(GameDir& dir);

}  // namespace skarn
