// The process side of a connection: raw 8-bit mode on terminals (always restored), non-blocking
// descriptors (flags restored), and the signals that mean the caller is gone.
#pragma once

#include <csignal>

namespace door {

// Puts a terminal descriptor into raw 8-bit mode and gives it back as it was on every exit,
// a crash included. Several may be held (caller terminal and local console).
void MakeRaw(int fd);
// Sets O_NONBLOCK on a descriptor; the old flags come back at exit.
void MakeNonBlocking(int fd);
// Puts back everything changed above. Safe to call more than once.
void RestoreTerminals();

// Hang-up and termination arrive as flags; they are blocked except inside the kit's waits, so a
// wait ends at once when one comes.
void InstallSignalHandling();
bool HangUpReceived();
// The signal mask to wait with (the blocked set minus hang-up and termination).
const sigset_t* WaitMask();

}  // namespace door
