#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace harness {

// The Unicode character a PC shows for a byte of its character set (bytes below 0x80 are ASCII).
uint32_t Cp437ToUnicode(unsigned char byte);

// CP437 bytes as UTF-8, so that a UTF-8 emulator shows what a PC screen would.
std::string Cp437ToUtf8(std::string_view bytes);

// Takes telnet commands out of a byte stream the way a telnet client does before it draws: IAC IAC
// stands for one 0xFF byte, option negotiation and subnegotiation vanish. Keeps its state between
// chunks, since a command may be split across reads.
class TelnetStripper {
 public:
  std::string Filter(std::string_view bytes);

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  State state_ = State::Data;
};

}  // namespace harness
