// SPDX-License-Identifier: MIT
// An answer of a check sent from a signal handler, which may not allocate or format: fields
// joined with strncat into buffers of its own, sent as the child protocol's netstrings, and the
// child ends.
#ifndef HANDLER_ANSWER_H
#define HANDLER_ANSWER_H

#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "system/child_process.h"

namespace {

[[noreturn]] inline void answer_from_handler(const char *const *fields, std::size_t count) {
    char answer[1024];
    std::size_t at = 0;
    for (std::size_t f = 0; f < count; ++f) {
        const std::size_t length = std::strlen(fields[f]);
        if (at + length + 16 > sizeof answer) {
            break;
        }
        char digits[20];
        std::size_t places = 0;
        for (std::size_t left = length; left > 0 || places == 0; left /= 10) {
            digits[places++] = static_cast<char>('0' + left % 10);
        }
        while (places > 0) {
            answer[at++] = digits[--places];
        }
        answer[at++] = ':';
        std::memcpy(answer + at, fields[f], length);
        at += length;
        answer[at++] = ',';
    }
    send_to_parent(answer, at);
    _exit(0);
}

}  // namespace

#endif
