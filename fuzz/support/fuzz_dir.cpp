/*
 * Gives the fuzz targets one temporary game directory per process and the means to fill it, choose
 * a reader and stop on a broken property. The directory is made on the first call of
 * ScratchDir::Get and shared by later inputs, so a target starts with Put, which clears what the
 * last input left, and uses Add for further files. PickReader uses up the first byte and hands on
 * a view of the rest, without copying it.
 */
#include "fuzz/support/fuzz_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fuzz {
namespace {

std::filesystem::path MakeTemporary() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The pattern is a std::string because mkdtemp writes the final
  // name over the X's in place.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/skarn-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

skarn::GameDirOptions ScratchOptions() {
  skarn::GameDirOptions options;
  options.LockWait = std::chrono::milliseconds(0);  // one try: nobody else is here
  options.Sync = false;
  return options;
}

}  // namespace

ScratchDir& ScratchDir::Get() {
  static ScratchDir scratch;
  return scratch;
}

// path_ is declared before dir_ and so is initialised first, which dir_ needs, being built from
// it.
ScratchDir::ScratchDir() : path_(MakeTemporary()), dir_(path_, ScratchOptions()) {
  // The directory goes with the process, however the fuzzer ends it.
  static const std::filesystem::path removeAtExit = path_;
  // std::atexit takes a plain function, so the lambda can capture nothing and reads a static copy
  // of the path. That copy is built before the handler is registered, so it is still alive when
  // the handler runs.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(removeAtExit, ec);
  });
}

void ScratchDir::Clear() {
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const auto name = entry.path().filename();
    // These two files stay from one input to the next; everything else in the directory is up for
    // removal.
    if (name == ".skarnoth.lock" || name == ".skarnoth.hold") continue;
    std::error_code ec;
    std::filesystem::remove_all(entry.path(), ec);
  }
}

void ScratchDir::Put(std::string_view name, std::string_view bytes) {
  Clear();
  Add(name, bytes);
}

void ScratchDir::Add(std::string_view name, std::string_view bytes) {
  WriteFileBytes(path_ / std::string(name), bytes);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PickReader(const std::uint8_t* data, std::size_t size,
                std::initializer_list<void (*)(std::string_view)> readers) {
  if (size == 0) return;
  // The list of readers must not be empty, or this would divide by zero.
  const auto reader = readers.begin()[data[0] % readers.size()];
  reader(AsText(data + 1, size - 1));
}

void Fail(std::string_view what) {
  // A string_view need not end in a zero byte, so the length is passed along with the pointer.
  std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
