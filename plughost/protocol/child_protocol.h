// SPDX-License-Identifier: MIT
// Work that plughost hands to a copy of itself, so that a plug-in that crashes, hangs or prints
// harms nothing but that copy: the hidden command that starts it, and the answers. A job is a
// list of words; its answer comes back on the child's result channel as a JSON array of strings
// (base/json_text.h, the format of validate's reports too), never on its standard output,
// which the plug-in shares. The jobs themselves
// are their rooms' (plugins/, validation/); commands/child.cpp is the child's table of them.
#ifndef CHILD_PROTOCOL_H
#define CHILD_PROTOCOL_H

#include <cstdint>
#include <string>
#include <vector>

#include "system/child_process.h"

// The first word of a child's command line; nobody types it.
constexpr const char *child_command = "--child";

struct child_answer {
    bool answered = false;            // the job ran to its end and sent its fields
    std::vector<std::string> fields;  // what it sent
    std::string failure;              // where it did not: why, in words
    std::string printed;              // what the child wrote to its standard output and error: the first of it
    std::uint64_t printed_bytes = 0;  // how much it wrote there in all
};

// Runs the job `words` in a copy of this program that may take `timeout` seconds.
child_answer ask_child(const std::vector<std::string> &words, double timeout);

// What a child's ending and what it sent make of its answer. The child runs the plug-in, which
// may have written anything on its channels: every byte is read with its length checked.
child_answer answer_of(const child_outcome &outcome);

// In the child: sends a job's answer to the parent; the child's exit status.
int answer_parent(const std::vector<std::string> &fields);

#endif
