// A door whose caller is the other end of a socket pair: the test types the caller's keys and
// reads what the caller was sent.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "door/door.h"

namespace door::testing {

class CallerLine {
 public:
  // With `fakeClock` the door's clock stands still until AdvanceClock moves it.
  explicit CallerLine(DoorOptions options = {},
                      Caller caller = {"Ann", "Lee", "BBS", "Sys", true, 1},
                      bool fakeClock = false);
  ~CallerLine();
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  Door& Line() { return *door_; }
  // The caller's socket, for a test that reads it on a thread of its own.
  int CallerFd() const { return caller_; }
  int DoorFd() const { return doorFd_; }

  void Type(std::string_view keys);
  // The caller types nothing more: once the door has read what was typed, its next read ends the
  // session as a lost carrier would.
  void EndKeys();
  void HangUp();
  // Ends the door as the program's end does (its last bytes go to the caller).
  void CloseDoor() { door_.reset(); }
  // What has arrived at the caller since the last call; does not flush the door.
  std::string Received();

  void AdvanceClock(std::chrono::steady_clock::duration by) { now_ += by; }

 private:
  int caller_ = -1;
  int doorFd_ = -1;
  std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::now();
  std::unique_ptr<Door> door_;
};

}  // namespace door::testing
