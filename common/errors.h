// Failures that end the visit: both unwind to main, which runs the exit routine once.
#pragma once

#include <stdexcept>
#include <string>

namespace skarn {

// A game file stayed locked by other nodes through every attempt. main shows the lock-stop
// screen; what() names the file for the sysop's log.
struct LockStop : std::runtime_error {
  explicit LockStop(std::string file)
      : std::runtime_error("file stayed locked: " + file), File(std::move(file)) {}
  std::string File;
};

// Any other file failure we cannot answer (a catalogue missing or cut short, an I/O error).
// The message names the file and, where there is one, the system's error text.
struct FileError : std::runtime_error {
  explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace skarn
