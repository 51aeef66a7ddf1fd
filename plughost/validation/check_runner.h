// SPDX-License-Identifier: MIT
// One contract check of a library in a child process of its own (this program again): the
// parent's side, and the child's job that runs it; and a check that judges the library's linkage
// alone, which runs in the parent.
#ifndef CHECK_RUNNER_H
#define CHECK_RUNNER_H

#include <string>
#include <vector>

#include "base/finding.h"
#include "protocol/child_protocol.h"
#include "validation/contract_checks.h"

// What a check came to in its child: the finding, the slowest call it made into the plug-in, and
// why the sandbox was not up around it.
struct check_outcome {
    finding found;
    std::string slowest_command;  // empty where it made no call
    double slowest_seconds = 0;
    std::string sandbox_down;  // empty where it was up, or where the platform has none
    // Where it failed, its causes that can spoil other checks: a call of a forbidden function, a
    // hang, a crash, the sandbox's stop ("call malloc", "hang CMD_WRITE_PALETTE", cause_of_hang, the reason).
    std::vector<std::string> causes;
};

// Each call of the check may take `call_timeout` seconds; the child ends a call that takes longer.
check_outcome check_in_child(const contract_check &check, const subject &plugin, double call_timeout);
// A check that reads the file alone, on the subject's linkage.
check_outcome check_of_the_linkage(const contract_check &check, const subject &plugin);

// What the answer of a check's child makes of the check, whatever the child sent.
check_outcome outcome_of(const contract_check &check, const child_answer &answer);

// In the child: the words after the job's name (CHECK KIND PATH TIMEOUT SEED SCENARIOS =SCENARIO
// =HUNG FORMAT BUNDLED). =SCENARIO and =HUNG are empty where no scenario is named and no command
// is known to hang; HUNG names the commands separated by commas; ~SCENARIO in place of =SCENARIO
// shrinks its failure there. FORMAT is "windows" for a DLL, else "elf"; BUNDLED is a JSON array of
// the paths of the libraries it brings with it. It answers and ends the child; it returns only
// where the words name no check that runs in a child, no time limit or no such array, with the
// usage status.
int check_job(const std::vector<std::string> &words);

#endif
