// SPDX-License-Identifier: MIT
#include "validation/kept_registers.h"

#include <cstdio>

namespace {

std::string hex_word(std::uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

const char *const keeps_the_convention = "process keeps to the platform's C calling convention, PROCESS_CALL";

std::string what_a_call_changed(const call_left &call, const char *command) {
    const std::string during = std::string(" during ") + command;
    // A caller that finds its stack pointer moved loses its frame: that comes first.
    if (const std::int64_t moved = call.stack_moved_by; moved != 0) {
        const std::uint64_t bytes = moved < 0 ? 0 - static_cast<std::uint64_t>(moved) : static_cast<std::uint64_t>(moved);
        return std::string("it moved the stack pointer ") + (moved < 0 ? "down" : "up") + " by " + std::to_string(bytes) +
               " bytes" + during +
               (moved > 0 ? ", as a callee that removes its argument does, where its caller removes it"
                          : ", where a call leaves it as it found it");
    }
    for (std::size_t k = 0; k < call.names.size() && k < call.given.size() && k < call.left.size(); ++k) {
        if (call.given[k] != call.left[k]) {
            return "it changed " + std::string(call.names[k]) + during + " (" + hex_word(call.given[k], call.digits) +
                   " became " + hex_word(call.left[k], call.digits) + "), a register that a call keeps";
        }
    }
    if (call.direction_flag_set) {
        return "it left the direction flag set" + during + ", where a call leaves it clear";
    }
    if (call.x87_tags != call_left::every_x87_register_empty) {
        return "it left x87 registers in use" + during + " (tag word " + hex_word(call.x87_tags, 4) +
               "), where a call leaves them all empty: MMX code ends with EMMS";
    }
    return {};
}
