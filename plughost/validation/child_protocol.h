// The work that plughost hands to a copy of itself, so that a plug-in that crashes, hangs or
// prints harms nothing but that copy: the hidden command that starts it, the jobs it does, the
// time limit, and its answers. An answer comes back on the child's result channel as netstrings
// (LENGTH:BYTES,), never on its standard output, which the plug-in shares.
#ifndef CHILD_PROTOCOL_H
#define CHILD_PROTOCOL_H

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "known_plugins.h"
#include "validation/contract_checks.h"

// The first word of a child's command line; nobody types it.
constexpr const char *child_command = "--child";

// The time limit of each child, as --timeout gives it: 0.01 to 3600 seconds, 5 unless named.
double child_timeout(const arguments &args);

struct child_answer {
    bool answered = false;            // the job ran to its end and sent its fields
    std::vector<std::string> fields;  // what it sent
    std::string failure;              // where it did not: why, in words
    std::string printed;              // what the child wrote to its standard output and error
};

// The library at `path`, named as a plug-in of kind `named`: fields "palette" or "picture" (or
// "unknown" where it does not answer that kind's size query), its entry size as shown ("2 bytes",
// "-", "?") and its description; or "failed" and why, where it does not load.
child_answer describe_in_child(const std::string &path, plugin_kind named, double timeout);

// One contract check of `plugin`: the one field is why it failed, empty where it passed.
child_answer check_in_child(const contract_check &check, const subject &plugin, double timeout);

// The kind of a library without a kind prefix, by the size query it answers: the one field is
// "palette", "picture" or empty.
child_answer kind_in_child(const subject &plugin, double timeout);

// In the child: does the job that the words after child_command name, sends its answer and
// returns the exit status.
int run_child_job(const std::vector<std::string> &words);

#endif
