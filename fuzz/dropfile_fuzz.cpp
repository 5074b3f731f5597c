// Every drop-file format: the first byte picks the format and how DOOR32.SYS gives its time, the
// rest is the file. A file that parses gives names the record can hold and a sane time left.
#include <cstdint>

#include "door/dropfile.h"
#include "fuzz/support/fuzz_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr int kTypes = static_cast<int>(door::BbsType::Door32) + 1;
  const auto type = static_cast<door::BbsType>(data[0] % kTypes);
  const auto unit = static_cast<door::TimeUnit>((data[0] / kTypes) % 3);
  const auto result = door::ParseDropFile(type, fuzz::AsText(data + 1, size - 1), unit);
  if (!result.Value) {
    fuzz::Require(!result.Error.empty(), "a refused drop file says why");
    return 0;
  }
  const door::DropInfo& info = *result.Value;
  fuzz::Require(info.FirstName.size() <= 30 && info.LastName.size() <= 30,
                "names fit the record's 30 characters");
  fuzz::Require(info.MinutesLeft >= 0, "time left is never negative");
  fuzz::Require(info.Node >= 0, "node numbers are never negative");
  return 0;
}
