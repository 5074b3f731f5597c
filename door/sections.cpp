#include "door/sections.h"

namespace door {

ScreenSections::ScreenSections(std::string_view contents) {
  std::array<bool, 256> ended{};
  int open = -1;  // the letter whose first run the last line belonged to
  while (!contents.empty()) {
    const auto nl = contents.find('\n');
    const std::string_view line =
        nl == std::string_view::npos ? contents : contents.substr(0, nl + 1);
    contents.remove_prefix(line.size());
    const int letter = static_cast<unsigned char>(line.front());
    if (letter != open) {
      if (open >= 0) ended[static_cast<std::size_t>(open)] = true;
      open = ended[static_cast<std::size_t>(letter)] ? -1 : letter;
    }
    if (open >= 0) sections_[static_cast<std::size_t>(letter)].append(line.substr(1));
  }
}

}  // namespace door
