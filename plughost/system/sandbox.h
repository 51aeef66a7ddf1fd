// SPDX-License-Identifier: MIT
// The sandbox of a validator's child for the code it runs: from its start on, the process can
// open no file or socket, change no name in the file system and start no program, and the code
// of the plug-in's libraries can take no memory from the system. A call that tries ends the
// child at once with the answer of its check: the call it made, and when. Each platform has its
// own file; where the platform has no such means, nothing is stopped.
#ifndef SANDBOX_H
#define SANDBOX_H

#include <string>
#include <vector>

#include "plugin_library.h"

// A text of what the process is doing on a thread, for the answer, or null where nothing is
// known. It must be safe to call in a signal handler.
using running_text = const char *(*)();

// What runs, for an answer that ends the child: the command ("CMD_WRITE_PALETTE") and the
// scenario of the check ("entries=4,takes=1").
struct what_runs {
    running_text command = nullptr;
    running_text scenario = nullptr;
};

// An answer from a handler: its reason, the same as its cause, and the scenario (empty where
// none runs), the three fields of the child protocol that a check's parent takes it by.
constexpr int handler_answer_fields = 3;

// Why the sandbox is not up where this platform has one ("the system refuses a seccomp filter
// (Invalid argument)", as emulators do); empty where it is up, and on a platform without one.
// `plugin`: the loaded libraries whose own code may not take memory from the system (the C
// library's allocator, which the streams use, may).
std::string enter_sandbox(what_runs running, const std::vector<const plugin_library *> &plugin);

#endif
