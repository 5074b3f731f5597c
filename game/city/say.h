// Small writing helpers the city's locations share.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "door/door.h"

namespace skarn {

// Each line in one colour, each with its line end.
void SayLines(door::Door& line, int colour, std::initializer_list<std::string_view> lines);
// A speech: a double quote before the first word of the first line (after its leading spaces)
// and another after the last line.
void SaySpeech(door::Door& line, int colour, std::initializer_list<std::string_view> lines);
// `before` in `colour`, the number in colour 15, `after` in `colour`; no line end.
void SayNumber(door::Door& line, int colour, std::string_view before, long long n,
               std::string_view after);
// The same, then the line end.
void SayNumberLine(door::Door& line, int colour, std::string_view before, long long n,
                   std::string_view after);
// Moves to a 1-based column of the current row.
void AtColumn(door::Door& line, int column);
// A list number as the shops show it: right-aligned in two columns, then ". ".
std::string ListNumber(int n);

}  // namespace skarn
