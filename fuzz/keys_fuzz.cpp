// The caller's bytes on their way to keys: telnet commands filtered (and answered), UTF-8 from a
// terminal turned into the PC character set, escape sequences decoded. The input is cut into the
// reads a socket might give; a lone ESC is resolved between some of them as its timeout would.
#include <cstdint>
#include <string>

#include "door/decoder.h"
#include "door/telnet.h"
#include "fuzz/support/fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  door::TelnetFilter telnet;
  door::Utf8ToCp437 utf8;
  door::KeyDecoder decoder;
  std::string replies;
  std::size_t keys = 0;
  std::size_t at = 0;
  while (at < input.size()) {
    // The low bits of the first byte of each piece give its length; bit 7 resolves a pending ESC.
    const auto control = static_cast<unsigned char>(input[at]);
    const std::size_t length = std::min<std::size_t>(1 + (control & 0x1F), input.size() - at);
    const std::string_view piece = input.substr(at, length);
    at += length;
    const std::string clean = telnet.Feed(piece, replies);
    fuzz::Require(clean.size() <= piece.size(), "telnet filtering never adds bytes");
    decoder.Feed(utf8.Feed(clean));
    if (control & 0x80) decoder.Resolve();
    while (decoder.HasKey()) {
      (void)decoder.NextKey();
      ++keys;
    }
  }
  decoder.Resolve();
  decoder.Settle();
  while (decoder.HasKey()) {
    (void)decoder.NextKey();
    ++keys;
  }
  fuzz::Require(keys <= size, "no byte gives more than one key");
  fuzz::Require(replies.size() <= 3 * size, "telnet replies stay in proportion to what came");

  // What the door escapes for the line comes back whole through the filter.
  door::TelnetFilter back;
  std::string none;
  fuzz::Require(back.Feed(door::TelnetFilter::Escape(input), none) == input,
                "escaped data comes back through the telnet filter unchanged");
  return 0;
}
