// SPDX-License-Identifier: MIT
// The hidden command of a copy of this program that list or validate started: the table of the
// jobs it does, each its room's.
#include "base/failure.h"
#include "commands/commands.h"
#include "plugins/plugin_queries.h"
#include "protocol/child_protocol.h"
#include "system/child_process.h"
#include "validation/check_runner.h"

namespace {

struct child_job {
    const char *name;
    std::size_t words;  // after the name
    int (*run)(const std::vector<std::string> &words);
};

const child_job jobs[] = {
    {"describe", 2, describe_job},
    {"kind", 1, kind_job},
    {"check", 10, check_job},
};

}  // namespace

int run_child(const std::vector<std::string> &words) {
    become_isolated_child();
    for (const child_job &job : jobs) {
        if (!words.empty() && words[0] == job.name && words.size() == job.words + 1) {
            return job.run({words.begin() + 1, words.end()});
        }
    }
    return exit_usage;
}
