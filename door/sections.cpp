#include "door/sections.h"

#include <cstring>
#include <memory>
#include <utility>

namespace door {
namespace {

constexpr std::size_t kChunk = 16384;

}  // namespace

ScreenSections::ScreenSections(Reader read) : read_(std::move(read)) {}

ScreenSections::ScreenSections(Reader read, const Index& index)
    : read_(std::move(read)), runs_(index), atEnd_(true) {}

const ScreenSections::Index& ScreenSections::WholeIndex() const {
  while (!atEnd_) ScanChunk();
  return runs_;
}

ScreenSections ScreenSections::Of(std::string contents) {
  auto bytes = std::make_shared<const std::string>(std::move(contents));
  return ScreenSections([bytes](std::uint64_t offset, char* into, std::size_t size) {
    if (offset >= bytes->size()) return std::size_t{0};
    return bytes->copy(into, size, static_cast<std::size_t>(offset));
  });
}

void ScreenSections::ScanChunk() const {
  chunk_.resize(kChunk);
  chunk_.resize(read_(scanned_, chunk_.data(), kChunk));
  const std::string_view chunk = chunk_;
  if (chunk.empty()) {
    atEnd_ = true;
    if (open_ >= 0) runs_[static_cast<std::size_t>(open_)].End = scanned_;
    open_ = -1;
    return;
  }
  for (std::size_t i = 0; i < chunk.size();) {
    if (lineStart_) {
      const int letter = static_cast<unsigned char>(chunk[i]);
      const std::uint64_t at = scanned_ + i;
      if (letter != last_) {
        if (open_ >= 0) runs_[static_cast<std::size_t>(open_)].End = at;
        Run& run = runs_[static_cast<std::size_t>(letter)];
        open_ = run.Found ? -1 : letter;
        if (!run.Found) {
          run.Found = true;
          run.Start = at;
        }
        last_ = letter;
      }
      lineStart_ = false;
    }
    const void* nl = std::memchr(chunk.data() + i, '\n', chunk.size() - i);
    if (!nl) break;
    i = static_cast<std::size_t>(static_cast<const char*>(nl) - chunk.data()) + 1;
    lineStart_ = true;
  }
  scanned_ += chunk.size();
}

const std::string& ScreenSections::Section(char letter) const {
  const auto l = static_cast<unsigned char>(letter);
  if (shown_[l]) return *shown_[l];
  while (!atEnd_ && (!runs_[l].Found || open_ == l)) ScanChunk();
  const Run& run = runs_[l];
  std::string& out = shown_[l].emplace();
  if (!run.Found || run.End < run.Start) return out;
  std::string bytes(static_cast<std::size_t>(run.End - run.Start), '\0');
  bytes.resize(read_(run.Start, bytes.data(), bytes.size()));
  // Each line without its letter.
  out.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t nl = bytes.find('\n', at);
    const std::size_t end = nl == std::string::npos ? bytes.size() : nl + 1;
    out.append(bytes, at + 1, end - at - 1);
    at = end;
  }
  return out;
}

}  // namespace door
