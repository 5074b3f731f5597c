// The escapes of the benchmarks' step files: \r \n \e \t \\ and \xHH.
#pragma once

#include <cctype>
#include <string>

namespace bench {

inline std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing after it to escape and is copied as it stands.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 'e') {
      out += '\033';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'x' && i + 2 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // For \x1b at the start, i is 1 at the x and the digits sit at 2 and 3, so 1 + 2 < 4 lets
      // the pair through.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace bench
