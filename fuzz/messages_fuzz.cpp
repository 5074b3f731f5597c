// The message base: a message file, the index messages.dat, and the names of message files. The
// first byte says which. What is read and written again reads the same; a message is found only
// under its own number.
#include <cstdint>
#include <string>

#include "common/messages.h"
#include "fuzz/support/fuzz_dir.h"

namespace {

// Only the fields compared here are covered by the round trip in MessageFile; a loss in a field
// left off this list would go unnoticed.
bool SameMessage(const skarn::Message& a, const skarn::Message& b) {
  return a.Number == b.Number && a.Status == b.Status && a.Date == b.Date && a.To == b.To &&
         a.From == b.From && a.Subject == b.Subject && a.Body == b.Body;
}

void MessageFile(std::string_view bytes) {
  const auto message = skarn::ParseMessage(bytes);
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put("5.msg", bytes);
  const auto files = skarn::ListMessageFiles(scratch.Dir());
  const auto read = skarn::ReadMessage(scratch.Dir(), files, 5);
  // This runs one way only: a refused read always passes, but a successful one needs bytes that
  // parse with Number 5. A file named 5.msg whose text says 3 must not be read as message 5.
  fuzz::Require(!read || (message && message->Number == 5),
                "a message is read only under its own number");
  // Bytes that do not parse are a normal result. The return comes after the check above because
  // that check must cover them too.
  if (!message) return;
  const auto again = skarn::ParseMessage(skarn::FormatMessage(*message));
  // Parsed fields are compared, not bytes, so FormatMessage may lay the text out differently from
  // the input.
  fuzz::Require(again && SameMessage(*again, *message),
                "a message written again from what was read reads the same");
}

void IndexFile(std::string_view bytes) {
  if (const auto index = skarn::ParseMessageIndex(bytes)) {
    fuzz::Require(skarn::ParseMessageIndex(skarn::FormatMessageIndex(*index)) == index,
                  "the index written again reads the same");
  }
  auto& scratch = fuzz::ScratchDir::Get();
  scratch.Put(skarn::MessageIndexFileName, bytes);
  // Put empties the directory first, so this file has to be added after it; the other way round it
  // would be gone before the listing.
  scratch.Add("3.msg", "3\r\nU\r\n1/2/27\r\nALL\r\nANN\r\nHi\r\nbody\r\n");
  const auto files = skarn::ListMessageFiles(scratch.Dir());
  (void)skarn::ReadMessageIndex(scratch.Dir(), files);
  (void)skarn::EnsureMessageIndex(scratch.Dir(), files);
  // The input is compared whether or not it parsed, so a damaged or empty index must stay byte for
  // byte as well. A file that has vanished fails too.
  fuzz::Require(scratch.Dir().ReadFile(skarn::MessageIndexFileName) == bytes,
                "an index that is there is left as it is by readers");
}

void FileName(std::string_view name) {
  if (const auto number = skarn::MessageNumberOfName(name)) {
    fuzz::Require(*number >= 0, "message numbers are never negative");
    for (const auto origin : {skarn::MessageOrigin::Typed, skarn::MessageOrigin::Automatic}) {
      // The name built from the number is checked, not the input name, since several spellings may
      // give one number. Both origins must lead back to it.
      fuzz::Require(skarn::MessageNumberOfName(skarn::MessageFileName(*number, origin)) == number,
                    "a message's file name gives its number back");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The order of this list ties inputs to readers: a first byte of 5 gives 5 % 3 = 2, FileName.
  // Reordering it changes what saved inputs exercise.
  fuzz::PickReader(data, size, {MessageFile, IndexFile, FileName});
  return 0;
}
