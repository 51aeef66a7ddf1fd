// SPDX-License-Identifier: MIT
// Programs run as child processes, for work that may crash or hang: this program again for a
// plug-in call under test, or another program. The child's standard output and standard error
// are captured apart; a copy of this program also gets a result channel of its own, which is
// neither of them, so that what a plug-in prints can never be taken for a result.
#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct child_outcome {
    enum class ending { exited, crashed, timed_out, not_started };
    ending how = ending::not_started;
    int code = 0;         // the exit status, or what ended the child (signal or exception code)
    std::string output;   // what the child wrote to its standard output
    std::string errors;   // what the child wrote to its standard error
    std::string results;  // what a copy of this program sent on its result channel
    // How many bytes it sent on each, of which the first kept_channel_bytes are kept above: a
    // child that floods a channel costs no more memory than that.
    std::uint64_t output_bytes = 0, errors_bytes = 0, results_bytes = 0;
    std::string why;  // for a child that crashed, timed out or did not start: why, in words
};

constexpr std::size_t kept_channel_bytes = std::size_t{16} << 20;

// Takes `count` more bytes that a child sent on a channel: kept while `kept` holds fewer than
// kept_channel_bytes, counted in `total` all the same.
void take_channel_bytes(std::string &kept, std::uint64_t &total, const char *bytes, std::size_t count);

// Called first in such a child: a crash then ends it at once with a reason the parent reads.
void become_isolated_child();

// Runs `program` (found through PATH where it names no folder) with `words` and waits at most
// `timeout_seconds` for it; a child still running then is ended. `with_results`: it gets a result
// channel, as a copy of this program. Each platform's.
child_outcome run_child(const std::string &program, const std::vector<std::string> &words, double timeout_seconds,
                        bool with_results);

// The same without a result channel.
child_outcome run_program(const std::string &program, const std::vector<std::string> &words, double timeout_seconds);

// The same for this program, with a result channel.
child_outcome run_self(const std::vector<std::string> &words, double timeout_seconds);

// What a copy of this program does with its words, as its main would: main sets it first. On
// POSIX run_self's copy is then this process copied as it stands (fork), which calls it and
// starts no program (far cheaper, most of all under an emulator), so run_self is called there
// from a process of one thread, as list and validate are; elsewhere the copy is this program
// started again.
void set_copy_entry(int (*entry)(const std::vector<std::string> &words));

// In a copy of this program started by run_self: sends `bytes` to the parent on the result
// channel. False where there is no such channel. A child answers once: a later call sends nothing
// (what the plug-in's code does as the process ends, such as a forbidden call or a crash as it
// unloads, after an answer has gone, is no second answer). The second form allocates nothing and
// may be called from a signal handler.
bool send_to_parent(const std::string &bytes);
bool send_to_parent(const char *bytes, std::size_t count);
// The bytes on the result channel, every time it is called; each platform's.
bool write_to_parent(const char *bytes, std::size_t count);

// A time limit in seconds as messages show it, without trailing zeros: "5".
std::string seconds_text(double seconds);

#endif
