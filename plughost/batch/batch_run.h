// SPDX-License-Identifier: MIT
// One command over many input files: each file's run in a child of its own (this program again,
// as one run of the command), several at once, so that a file that crashes a plug-in or fails
// is one line and the others go on. On a terminal a progress line is kept up to date on standard
// error; each failed file's lines (the child's own) and a summary follow, and the status says
// whether any failed.
#ifndef BATCH_RUN_H
#define BATCH_RUN_H

#include <string>
#include <vector>

struct batch_job {
    std::string input;
    std::string output;
};

struct batch_plan {
    std::string command;             // the command each child runs
    std::vector<batch_job> jobs;     // each run as: COMMAND INPUT -o OUTPUT WORDS...
    std::vector<std::string> words;  // the options every run gets
    unsigned workers = 1;            // runs at once
    std::string made;                // what a run makes, for the summary: "pictures rendered"
    std::string folder;              // where the outputs go, for the summary
};

// The jobs of `inputs` whose outputs go into `folder`, each named after its input with
// `extension` in place of the input's own; fails in one line where two would get one name,
// before anything runs.
std::vector<batch_job> jobs_into_folder(const std::vector<std::string> &inputs, const std::string &folder,
                                        const std::string &extension);

// Runs every job, in the plan's folder, which is made where it does not exist (and removed again
// where no job made an output); the exit status: 0 where all succeeded, 1 where any failed.
int run_batch(const batch_plan &plan);

// How many runs go at once by default: one a processor.
unsigned default_workers();

#endif
