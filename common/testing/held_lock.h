// Another node holding a game file's lock: the lock is taken when this is made and held until
// Release() or the end of its scope.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace skarn::testing {

class HeldLock {
 public:
  enum class Holder {
    Thread,   // a thread of this process with its own GameDir, as a second node in-process
    Process,  // a child process, as a node that is really another program
  };

  // Holds the exclusive lock, as a node does across a read and a write.
  HeldLock(const std::filesystem::path& gameDir, std::string name, Holder holder = Holder::Thread);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  void Release();

 private:
  Holder holder_;
  std::promise<void> release_;
  std::thread thread_;
  pid_t child_ = -1;
  int releaseFd_ = -1;
};

}  // namespace skarn::testing
