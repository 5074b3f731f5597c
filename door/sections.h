// A screen file split into its sections once, so showing a screen does not scan the whole file.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace door {

// A section is the run of lines that start with its letter, each without the letter; only a
// letter's first run counts, as a later one is never reached by a reader looking for the first.
class ScreenSections {
 public:
  explicit ScreenSections(std::string_view contents);
  // The section's bytes; empty when the file has none for `letter`.
  std::string_view Section(char letter) const {
    return sections_[static_cast<unsigned char>(letter)];
  }

 private:
  std::array<std::string, 256> sections_;
};

}  // namespace door
