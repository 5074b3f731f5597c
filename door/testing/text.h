// What a caller reads of the door's output, and names for the cases of a parameterised test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace door::testing {

// The output without its escape sequences (ESC [ ... final byte); everything else as sent.
std::string WithoutEscapes(std::string_view bytes);
// The lines as the caller read them: no escape sequences and no CR.
std::string PlainText(std::string_view bytes);
// Occurrences of `what` in `text`, overlapping ones counted.
int Count(std::string_view text, std::string_view what);
// The lines each followed by a newline: a list of faults or notes in a failure's message.
std::string Joined(const std::vector<std::string>& lines);

// A test name made of `text`: letters and digits kept, every other run of bytes one underscore,
// none at either end; "Empty" for a text with nothing to keep. The same text gives the same name.
std::string CaseName(std::string_view text);

}  // namespace door::testing
