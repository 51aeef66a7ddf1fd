// SPDX-License-Identifier: MIT
// An answer of a check sent from a signal handler, which may not allocate or format: fields
// joined into buffers of its own, sent as the child protocol's JSON array of strings, and the
// child ends.
#ifndef HANDLER_ANSWER_H
#define HANDLER_ANSWER_H

#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "system/child_process.h"
#include "system/sandbox.h"

namespace {

// A field as a JSON string, as base/json_text.h writes it, where it fits whole after `at`.
inline bool append_json_string(char *answer, std::size_t size, std::size_t &at, const char *field) {
    // The longest escape and the closing quote, bracket and comma.
    constexpr std::size_t room_to_close = 6 + 3;
    std::size_t end = at;
    if (end + room_to_close > size) {
        return false;
    }
    answer[end++] = '"';
    for (const char *c = field; *c != '\0'; ++c) {
        if (end + room_to_close > size) {
            return false;
        }
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\') {
            answer[end++] = '\\';
            answer[end++] = *c;
        } else if (byte < 0x20) {
            const char *hex = "0123456789abcdef";
            std::memcpy(answer + end, "\\u00", 4);
            answer[end + 4] = hex[byte >> 4];
            answer[end + 5] = hex[byte & 0xF];
            end += 6;
        } else {
            answer[end++] = *c;
        }
    }
    answer[end++] = '"';
    at = end;
    return true;
}

[[noreturn]] inline void answer_from_handler(const char *const *fields, std::size_t count) {
    char answer[1024];
    std::size_t at = 0;
    answer[at++] = '[';
    for (std::size_t f = 0; f < count; ++f) {
        const std::size_t before = at;
        if (f > 0) {
            answer[at++] = ',';
        }
        if (!append_json_string(answer, sizeof answer, at, fields[f])) {
            at = before;
            break;
        }
    }
    answer[at++] = ']';
    send_to_parent(answer, at);
    _exit(0);
}

// A failure: `reason`, " during" the running command where one runs, then `after`, as the
// reason and its cause, and the running scenario.
[[noreturn]] inline void answer_failure_from_handler(const char *reason, const what_runs &running, const char *after = "") {
    char text[320] = "";
    std::strncat(text, reason, 160);
    if (const char *command = running.command != nullptr ? running.command() : nullptr) {
        std::strncat(text, " during ", 10);
        std::strncat(text, command, 40);
    }
    std::strncat(text, after, 100);
    const char *scenario = running.scenario != nullptr ? running.scenario() : nullptr;
    const char *fields[handler_answer_fields] = {text, text, scenario != nullptr ? scenario : ""};
    answer_from_handler(fields, handler_answer_fields);
}

}  // namespace

#endif
