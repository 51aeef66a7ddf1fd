// One contract check of a library in a child process of its own (this program again): the
// parent's side, and the child's job that runs it.
#ifndef CHECK_RUNNER_H
#define CHECK_RUNNER_H

#include <string>
#include <vector>

#include "protocol/child_protocol.h"
#include "validation/contract_checks.h"

// The one field of the answer is why the check failed, empty where it passed.
child_answer check_in_child(const contract_check &check, const subject &plugin, double timeout);

// In the child: the words after the job's name (CHECK KIND PATH). It answers and ends the child;
// it does not return.
int check_job(const std::vector<std::string> &words);

#endif
