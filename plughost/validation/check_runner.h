// SPDX-License-Identifier: MIT
// One contract check of a library in a child process of its own (this program again), or the
// checks that read its file alone in one: the parent's side, and the child's job that runs them.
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
// Several checks that read the library's file alone, in one child that reads it once: their
// outcomes in their order.
std::vector<check_outcome> checks_in_child(const std::vector<const contract_check *> &checks, const subject &plugin,
                                           double call_timeout);

// What the answer of a check's child makes of the check, whatever the child sent.
check_outcome outcome_of(const contract_check &check, const child_answer &answer);
std::vector<check_outcome> outcomes_of(const std::vector<const contract_check *> &checks, const child_answer &answer);

// In the child: the words after the job's name (CHECK[,CHECK...] KIND PATH TIMEOUT SEED SCENARIOS =SCENARIO
// =HUNG, the last two empty where no scenario is named and no command is known to hang; HUNG names
// the commands separated by commas; ~SCENARIO in place of =SCENARIO shrinks its failure there). It answers and ends the child; it returns only
// where the words name no check, several of which one runs the plug-in, or no time limit, with the
// usage status.
int check_job(const std::vector<std::string> &words);

#endif
