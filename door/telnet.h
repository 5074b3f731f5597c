// Telnet on an inherited socket: commands are filtered out of the caller's bytes and answered so
// the client stays in character-at-a-time mode with our echo; 0xFF data is doubled on the way out.
#pragma once

#include <string>
#include <string_view>

namespace door {

inline constexpr unsigned char kIac = 255;

class TelnetFilter {
 public:
  // What the server says first: it echoes, and go-aheads are suppressed on both sides.
  static std::string Greeting();

  // Feeds raw socket bytes; returns the data bytes and appends any replies to `replies`.
  std::string Feed(std::string_view raw, std::string& replies);

  // Doubles every 0xFF so the client reads it as data.
  static std::string Escape(std::string_view data);

 private:
  enum class State { Data, Iac, Option, Sub, SubIac };
  State state_ = State::Data;
  unsigned char verb_ = 0;
};

}  // namespace door
