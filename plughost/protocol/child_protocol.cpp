// SPDX-License-Identifier: MIT
#include "protocol/child_protocol.h"

#include "base/failure.h"
#include "base/json_text.h"

child_answer ask_child(const std::vector<std::string> &words, double timeout) {
    std::vector<std::string> job = words;
    job.insert(job.begin(), child_command);
    return answer_of(run_self(job, timeout));
}

child_answer answer_of(const child_outcome &outcome) {
    child_answer result;
    result.printed = outcome.output + outcome.errors;
    result.printed_bytes = outcome.output_bytes + outcome.errors_bytes;
    if (outcome.how != child_outcome::ending::exited) {
        result.failure = outcome.why;
        return result;
    }
    if (outcome.results_bytes > outcome.results.size()) {
        result.failure = "it sent " + std::to_string(outcome.results_bytes) + " bytes on its result channel, more than the " +
                         std::to_string(kept_channel_bytes) + " of any answer";
        return result;
    }
    const auto fields = json_strings(outcome.results);
    if (!fields || fields->empty()) {
        result.failure = "its process ended with status " + std::to_string(outcome.code) + " and no answer";
        return result;
    }
    result.answered = true;
    result.fields = *fields;
    return result;
}

int answer_parent(const std::vector<std::string> &fields) { return send_to_parent(json_array(fields)) ? 0 : exit_failure; }
