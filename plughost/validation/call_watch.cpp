// SPDX-License-Identifier: MIT
#include "validation/call_watch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "threads.h"

#include "base/failure.h"
#include "import_slots.h"
#include "protocol/child_protocol.h"
#include "system/child_process.h"
#include "validation/allowed_calls.h"
#include "validation/contract_checks.h"
#include "validation/import_policy.h"
#include "validation/kept_registers.h"
#include "validation/scenarios.h"
#include "validation/start_up_code.h"

namespace {

using watch_clock = std::chrono::steady_clock;

process_function watched_entry = nullptr;

// The command of the call running on this thread, if one is.
thread_local bool in_call = false;
thread_local std::int32_t call_command = 0;
thread_local const void *call_stream = nullptr;  // the call's record's stream

// The calls running now, for the timer: each thread that calls has a place of its own, where its
// call's start (0 between calls) and command are. Threads beyond the places go untimed.
constexpr std::size_t timed_threads = 64;
std::atomic<std::int64_t> call_started[timed_threads];
std::atomic<std::int32_t> running_commands[timed_threads];
std::atomic<std::size_t> places_given{0};
thread_local std::size_t place = timed_threads;

system_lock slowest_guard;
timed_call slowest_call;

std::int64_t now_ticks() { return watch_clock::now().time_since_epoch().count(); }

double seconds_between(std::int64_t from, std::int64_t to) {
    return std::chrono::duration<double>(watch_clock::duration(to - from)).count();
}

// A reason and its cause, which spoils every later check that meets it, and the scenario it
// came in, if any.
[[noreturn]] void answer_and_end(const std::string &reason, const std::string &cause) {
    const char *scenario = running_scenario();
    const int status = answer_parent({reason, cause, scenario != nullptr ? scenario : ""});
    std::fflush(nullptr);
    std::_Exit(status);
}

[[noreturn]] void answer_hang(const std::string &command, double limit_seconds) {
    answer_and_end(command + " did not return within " + seconds_text(limit_seconds) + " s (--timeout)", cause_of_hang(command));
}

// The commands that did not return in a check before, and the limit they ran past.
std::vector<std::string> hung_commands;
double call_limit_seconds = 0;

void PROCESS_CALL watched_call(process_block *block) {
    // Waiting out the limit again would only find the same again.
    const char *command = command_name(block->command);
    if (std::find(hung_commands.begin(), hung_commands.end(), command) != hung_commands.end()) {
        answer_hang(command, call_limit_seconds);
    }
    if (place == timed_threads) {
        place = places_given++;
    }
    const bool timed = place < timed_threads;
    in_call = true;
    call_command = block->command;
    call_stream = block->output;
    const std::int64_t started = now_ticks();
    if (timed) {
        running_commands[place] = block->command;
        call_started[place] = started;
    }
    const std::string not_kept = call_keeping_registers(watched_entry, block, command);
    const std::int64_t ended = now_ticks();
    if (timed) {
        call_started[place] = 0;
    }
    in_call = false;
    if (!not_kept.empty()) {
        answer_and_end(not_kept + " (" + keeps_the_convention + ")", cause_of_convention());
    }
    const std::lock_guard<system_lock> held(slowest_guard);
    if (slowest_call.command == nullptr || seconds_between(started, ended) > slowest_call.seconds) {
        slowest_call = {command_name(call_command), seconds_between(started, ended)};
    }
}

// Whether calls outside every call of the functions a Windows DLL's start-up code imports are
// that code's own (where a thread starts or ends).
bool start_up_code_of_windows = false;

void answer_forbidden_call(const char *function) {
    if (!in_call && start_up_code_of_windows && imported_by_windows_start_up(function)) {
        return;
    }
    const char *promise = promise_broken_by(function);
    promise = promise != nullptr ? promise : calls_nothing_else;
    const std::string when = in_call ? std::string("during ") + command_name(call_command) : "outside every call";
    answer_and_end("it called " + std::string(function) + " " + when + " (" + promise + ")", cause_of_call(function));
}

// A block write to the record's stream in a command that gives none. Writes to other streams go
// on: what reaches standard output or error, or a stream of an earlier call, other checks judge
// by what they find there.
void judge_block_write(const void *stream) {
    if (in_call && stream == call_stream && call_command != CMD_WRITE_PALETTE && call_command != CMD_WRITE_PICTURE) {
        answer_and_end(std::string("it called fwrite on its record's stream during ") + command_name(call_command) +
                           ", which gives it none (" + writes_in_the_write_commands_alone + ")",
                       cause_of_call("fwrite"));
    }
}

// The watch's end wakes the timer at once.
system_lock timer_guard;
system_condition timer_stop;

// Looks at the running calls now and then; the first that has run past the limit ends the child.
void time_calls(const std::atomic<bool> &stopping, double limit_seconds) {
    for (;;) {
        {
            const std::lock_guard<system_lock> held(timer_guard);
            if (timer_stop.wait_for(timer_guard, std::chrono::milliseconds(20), [&stopping] { return stopping.load(); })) {
                return;
            }
        }
        const std::int64_t now = now_ticks();
        const std::size_t places = places_given < timed_threads ? places_given.load() : timed_threads;
        for (std::size_t k = 0; k < places; ++k) {
            const std::int64_t started = call_started[k];
            if (started != 0 && seconds_between(started, now) > limit_seconds) {
                answer_hang(command_name(running_commands[k]), limit_seconds);
            }
        }
    }
}

// The plug-in, and each library it brings with it that loaded with it.
std::vector<const plugin_library *> watched_libraries(const plugin_library &library, const std::vector<plugin_library> &bundled) {
    std::vector<const plugin_library *> libraries{&library};
    for (const plugin_library &each : bundled) {
        if (each.loaded()) {
            libraries.push_back(&each);
        }
    }
    return libraries;
}

// The functions whose calls are watched: every function of another module, but those a plug-in
// may call. A Windows DLL's start-up code calls some of them at a thread's start and end, which
// go on (import_pass_through.h).
std::vector<std::string> functions_to_watch(const std::vector<const plugin_library *> &libraries) {
    std::vector<std::string> names;
    std::vector<const void *> own;
    for (const plugin_library *library : libraries) {
        own.push_back(module_of(*library));
    }
    for (const plugin_library *library : libraries) {
        for (const import_slot &slot : import_slots(*library)) {
            if (!slot.data && std::find(own.begin(), own.end(), slot.provider) == own.end() &&
                why_allowed(slot.function) == nullptr && std::find(names.begin(), names.end(), slot.function) == names.end()) {
                names.push_back(slot.function);
            }
        }
    }
    // A call of one beyond them would go unseen: the checks cannot judge such a plug-in.
    if (names.size() > import_watch::most_functions) {
        fail("it imports " + std::to_string(names.size()) + " functions of other libraries that a plug-in may not call, " +
             "more than validate watches (" + std::to_string(import_watch::most_functions) + ")");
    }
    return names;
}

std::vector<const char *> pointers_to(const std::vector<std::string> &names) {
    std::vector<const char *> pointers;
    for (const std::string &name : names) {
        pointers.push_back(name.c_str());
    }
    return pointers;
}

std::vector<plugin_library> opened_again(const std::vector<std::string> &paths) {
    std::vector<plugin_library> libraries;
    for (const std::string &path : paths) {
        libraries.emplace_back(path);
    }
    return libraries;
}

}  // namespace

call_watch::call_watch(const plugin_library &library, const std::vector<std::string> &bundled, double call_timeout,
                       bool windows_dll, const std::vector<std::string> &hung)
    : bundled_(opened_again(bundled)), libraries_(watched_libraries(library, bundled_)), watched_(functions_to_watch(libraries_)),
      watched_names_(pointers_to(watched_)), imports_(libraries_, watched_names_, answer_forbidden_call, judge_block_write),
      timer_([this, call_timeout] { time_calls(stopping_, call_timeout); }) {
    watched_entry = library.entry();
    start_up_code_of_windows = windows_dll;
    hung_commands = hung;
    call_limit_seconds = call_timeout;
}

call_watch::~call_watch() {
    {
        const std::lock_guard<system_lock> held(timer_guard);
        stopping_ = true;
    }
    timer_stop.notify_all();
    timer_.join();
    watched_entry = nullptr;
}

process_function call_watch::entry() const { return watched_call; }

timed_call call_watch::slowest() const {
    const std::lock_guard<system_lock> held(slowest_guard);
    return slowest_call;
}

const char *call_watch::running_command() { return in_call ? command_name(call_command) : nullptr; }
