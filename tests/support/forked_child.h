// SPDX-License-Identifier: MIT
// Work done in a copy of the test process whose standard output and error are captured, to see
// what it prints. Only where the platform can copy a process (fork); elsewhere nothing runs.
#ifndef FORKED_CHILD_H
#define FORKED_CHILD_H

#include <functional>
#include <optional>
#include <string>

struct forked_run {
    bool succeeded;       // the work returned true
    std::string printed;  // what the copy wrote to its standard output and error
};

// Nothing where the platform cannot copy a process.
std::optional<forked_run> run_forked(const std::function<bool()> &work);

#endif
