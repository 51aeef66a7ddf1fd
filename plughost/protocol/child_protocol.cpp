// SPDX-License-Identifier: MIT
#include "protocol/child_protocol.h"

#include <charconv>
#include <optional>

#include "base/failure.h"

namespace {

std::string netstrings(const std::vector<std::string> &fields) {
    std::string bytes;
    for (const std::string &field : fields) {
        bytes += std::to_string(field.size()) + ":" + field + ",";
    }
    return bytes;
}

// The fields of a whole answer; nothing where it is cut short or malformed.
std::optional<std::vector<std::string>> fields_of(const std::string &bytes) {
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 0;
        const char *end = bytes.data() + bytes.size();
        const auto [colon, error] = std::from_chars(bytes.data() + at, end, length);
        if (error != std::errc() || colon == end || *colon != ':') {
            return std::nullopt;
        }
        const auto start = static_cast<std::size_t>(colon - bytes.data()) + 1;
        if (length >= bytes.size() - start || bytes[start + length] != ',') {
            return std::nullopt;
        }
        fields.push_back(bytes.substr(start, length));
        at = start + length + 1;
    }
    return fields;
}

}  // namespace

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
    const auto fields = fields_of(outcome.results);
    if (!fields || fields->empty()) {
        result.failure = "its process ended with status " + std::to_string(outcome.code) + " and no answer";
        return result;
    }
    result.answered = true;
    result.fields = *fields;
    return result;
}

int answer_parent(const std::vector<std::string> &fields) { return send_to_parent(netstrings(fields)) ? 0 : exit_failure; }
