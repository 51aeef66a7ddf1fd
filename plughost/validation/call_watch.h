// SPDX-License-Identifier: MIT
// In a validator's child: the calls that the checks make into the plug-in, watched while they
// run. Each call's command is noted on its thread and each call is timed. The first call of a
// function of another library that a plug-in may not call (validation/allowed_calls.h; of a
// Windows DLL, one the contract forbids) ends the child with its check's answer, which names the
// function, the command it came in and the promise it breaks ("it called malloc during
// CMD_WRITE_PALETTE (a plug-in allocates nothing)"); so does a call that has not returned within
// the time limit ("CMD_WRITE_PALETTE did not return within 5 s"), at once a call of a command
// that did not return in a check before, and a block write to the record's stream in a command
// that gives it none ("it called fwrite on its record's stream during CMD_DESCRIBE, ...").
// Outside every call, a Windows DLL's start-up code may call what it imports
// (validation/start_up_code.h). The checks call the plug-in through `entry()`. The libraries a plug-in brings with it are its own: their calls are
// watched as its calls, and the calls between them are not. One watch at a time.
#ifndef CALL_WATCH_H
#define CALL_WATCH_H

#include <atomic>
#include <string>
#include <vector>

#include "import_watch.h"
#include "plugin_library.h"
#include "process_block.h"
#include "threads.h"

struct timed_call {
    const char *command = nullptr;  // null where no call was made
    double seconds = 0;
};

class call_watch {
public:
    // `bundled`: the paths of the libraries the plug-in brings with it, loaded with it, whose
    // calls are watched as its own; `hung`: the commands known not to return ("CMD_DESCRIBE").
    call_watch(const plugin_library &library, const std::vector<std::string> &bundled, double call_timeout, bool windows_dll,
               const std::vector<std::string> &hung);
    ~call_watch();
    call_watch(const call_watch &) = delete;
    call_watch &operator=(const call_watch &) = delete;

    // The library's entry point, by way of the watch.
    process_function entry() const;
    // The slowest call so far.
    timed_call slowest() const;
    // The plug-in and each library it brings with it that loaded with it: the code watched.
    const std::vector<const plugin_library *> &libraries() const { return libraries_; }
    // The command of the call running on this thread through `entry()` ("CMD_WRITE_PALETTE"), or
    // null; safe in a signal handler.
    static const char *running_command();

private:
    std::vector<plugin_library> bundled_;  // each opened again, so that its slots can be found
    std::vector<const plugin_library *> libraries_;
    std::vector<std::string> watched_;  // the functions whose calls end the check
    std::vector<const char *> watched_names_;
    import_watch imports_;
    std::atomic<bool> stopping_{false};
    system_thread timer_;  // ends the child when a call runs past the limit
};

#endif
