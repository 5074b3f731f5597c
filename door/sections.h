// A screen file's sections, found as they are asked for: the file is read only as far as the
// section asked for ends, and a section shown once is kept for the next time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace door {

// A section is the run of lines that start with its letter, each without the letter; only a
// letter's first run counts, as a later one is never reached by a reader looking for the first.
class ScreenSections {
 public:
  // Reads up to `size` bytes of the file at `offset` into `into`; gives how many (fewer at its
  // end).
  using Reader = std::function<std::size_t(std::uint64_t offset, char* into, std::size_t size)>;
  // Where a letter's first run starts and ends in the file.
  struct Run {
    std::uint64_t Start = 0, End = 0;
    bool Found = false;
    bool operator==(const Run&) const = default;
  };
  using Index = std::array<Run, 256>;

  explicit ScreenSections(Reader read);
  // With the index of an earlier whole scan of the same file: a section is read at once, without
  // the ones before it.
  ScreenSections(Reader read, const Index& index);
  // Sections of bytes in memory.
  static ScreenSections Of(std::string contents);

  // The section's lines, each without its letter; empty when the file has no such section.
  const std::string& Section(char letter) const;
  // Where every section lies; scans the rest of the file first.
  const Index& WholeIndex() const;

 private:
  void ScanChunk() const;

  Reader read_;
  mutable std::string chunk_;  // the scan's buffer
  // Each letter's first run; a run still open ends where the scan has come to.
  mutable Index runs_{};
  mutable std::array<std::optional<std::string>, 256> shown_;
  mutable int open_ = -1;              // the letter of the run the scan is in, if a first run
  mutable int last_ = -1;              // the letter of the line the scan is in
  mutable bool lineStart_ = true;      // the next byte scanned starts a line
  mutable std::uint64_t scanned_ = 0;  // bytes of the file looked at
  mutable bool atEnd_ = false;
};

}  // namespace door
