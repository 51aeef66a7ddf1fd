// SPDX-License-Identifier: MIT
// The sandbox of a validator's child for the code it runs: from its start on, the process can
// open no file or socket, change no name in the file system and start no program. A call that
// tries ends the child at once with the answer of its check: the call it made, and when. Each
// platform has its own file; where the platform has no such means, nothing is stopped.
#ifndef SANDBOX_H
#define SANDBOX_H

#include <string>

// What the process is doing on a thread, for the answer: "CMD_WRITE_PALETTE", or null where
// nothing is known. It must be safe to call in a signal handler.
using running_command = const char *(*)();

// Why the sandbox is not up where this platform has one ("the system refuses a seccomp filter
// (Invalid argument)", as emulators do); empty where it is up, and on a platform without one.
std::string enter_sandbox(running_command running);

#endif
