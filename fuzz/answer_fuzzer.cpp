// SPDX-License-Identifier: MIT
// Any bytes as what a check's child sent on its result channel and printed: the child runs the
// plug-in, which can write anything there. The answer is read as JSON, an array of strings, and
// every check makes an outcome of it; a failure always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/child_protocol.h"
#include "validation/check_runner.h"
#include "validation/contract_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The first byte splits the rest into what it printed and what it sent.
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::size_t printed = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (bytes.size());
    child_outcome outcome;
    outcome.how = child_outcome::ending::exited;
    outcome.output = bytes.substr(bytes.empty() ? 0 : 1, printed);
    outcome.output_bytes = outcome.output.size();
    outcome.results = bytes.substr(bytes.empty() ? 0 : 1 + printed > bytes.size() ? bytes.size() : 1 + printed);
    outcome.results_bytes = outcome.results.size();
    const child_answer answer = answer_of(outcome);
    if (!answer.answered && answer.failure.empty()) {
        std::abort();
    }
    for (const contract_check &check : contract_checks()) {
        const check_outcome made = outcome_of(check, answer);
        if (!answer.answered && made.found.reason.empty()) {
            std::abort();  // no answer is never a pass
        }
    }
    return 0;
}
