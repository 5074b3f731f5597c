/*
 * Turns the argument words into a CommandLine in one pass and stops at the first word it cannot
 * accept, so a caller gets either a full result or one message. Each word is split into its letter
 * and the value glued to it; Number checks the numeric values.
 */
#include "door/cmdline.h"

#include <cctype>
#include <charconv>
#include <string_view>

namespace door {
namespace {

// The whole text must be a number from 0 to hi. from_chars stops at the first character that
// doesn't fit, so "3x" fails the end check; "-300" parses and is refused as negative, and overflow
// shows in ec.
std::optional<long> Number(std::string_view s, long hi) {
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || value < 0 || value > hi) {
    return std::nullopt;
  }
  return value;
}

std::string BadValue(char letter) { return std::string("Bad value for /") + letter; }

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cmd;
  for (const std::string& arg : args) {
    // The length is tested first, so arg[1] exists and substr(2) below is in range. The cast is
    // needed because isalpha is undefined for negative char values.
    bool isSwitch = arg.size() >= 2 && (arg[0] == '/' || arg[0] == '-') &&
                    std::isalpha(static_cast<unsigned char>(arg[1]));
    if (!isSwitch) return {std::nullopt, "Unknown switch: " + arg};
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    std::string_view value = std::string_view(arg).substr(2);

    switch (letter) {
      case 'L':
        cmd.Local = true;
        break;
      case 'N':
        if (auto n = Number(value, 65535)) {
          cmd.Node = static_cast<int>(*n);
        } else {
          return {std::nullopt, BadValue(letter)};
        }
        break;
      case 'P':
        if (value.empty()) return {std::nullopt, BadValue(letter)};
        cmd.DropPath = std::string(value);
        break;
      case 'C':
        if (auto n = Number(value, 255)) {
          cmd.ComPort = static_cast<int>(*n);
        } else {
          return {std::nullopt, BadValue(letter)};
        }
        break;
      case 'B':
        if (auto n = Number(value, 4'000'000)) {
          cmd.Speed = *n;
        } else {
          return {std::nullopt, BadValue(letter)};
        }
        break;
      case 'M':
        if (value.empty()) return {std::nullopt, BadValue(letter)};
        cmd.CtlSuffix = std::string(value);
        break;
      case 'F':
      case 'H':
        cmd.SystemMode = true;
        break;
      case 'E':
        cmd.OptionE = true;
        break;
      case 'R':
        cmd.OptionR = true;
        break;
      case 'V':
        cmd.OptionV = true;
        break;
      case 'W':
        cmd.OptionW = true;
        break;
      default:
        return {std::nullopt, "Unknown switch: " + arg};
    }
  }
  return {cmd, {}};
}

}  // namespace door
