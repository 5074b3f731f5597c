// The process side of a connection: raw 8-bit mode on terminals (always restored), non-blocking
// descriptors (flags restored), and the signals that mean the caller is gone.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>

namespace door {

// Puts a terminal descriptor into raw 8-bit mode and gives it back as it was on every exit,
// a crash included. Several may be held (caller terminal and local console).
void MakeRaw(int fd);
// Makes a descriptor non-blocking without touching the open file description the BBS shares
// (whose flags a kill would leave changed): a terminal or pipe gets a description of its own, a
// socket is read and written with MSG_DONTWAIT; anything else has O_NONBLOCK set and its flags
// put back at exit.
void MakeNonBlocking(int fd);
// read() and write() on a descriptor made non-blocking above.
ssize_t ReadSome(int fd, char* into, std::size_t size);
ssize_t WriteSome(int fd, const char* bytes, std::size_t size);
// Puts back everything changed above. Safe to call more than once.
void RestoreTerminals();

// Hang-up and termination arrive as flags; they are blocked except inside the kit's waits, so a
// wait ends at once when one comes.
void InstallSignalHandling();
bool HangUpReceived();
// The signal mask to wait with (the blocked set minus hang-up and termination).
const sigset_t* WaitMask();

}  // namespace door
