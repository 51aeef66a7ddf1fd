// SPDX-License-Identifier: MIT
// x86: the rounding mode of <cfenv>, the x87 control word, and MXCSR without its flags; MXCSR's
// flush-to-zero and denormals-are-zero as one more mode.
#include <cfenv>
#include <cstdio>

#include "validation/floating_point.h"

namespace {

constexpr unsigned mxcsr_flags = 0x3F;
constexpr unsigned flush_to_zero = 0x8000, denormals_are_zero = 0x40;

unsigned x87_control() {
    unsigned short word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}

unsigned mxcsr() {
    unsigned word = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(word));
    return word;
}

void set_mxcsr(unsigned word) { __asm__ volatile("ldmxcsr %0" : : "m"(word)); }

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

floating_point_settings current_floating_point_settings() {
    return {{static_cast<unsigned>(std::fegetround()), x87_control(), mxcsr() & ~mxcsr_flags}};
}

std::string settings_change(const floating_point_settings &before, const floating_point_settings &after) {
    const char *names[] = {"the rounding mode", "the x87 control word", "MXCSR"};
    for (std::size_t k = 0; k < before.words.size() && k < after.words.size(); ++k) {
        if (before.words[k] != after.words[k]) {
            return std::string(names[k]) + " " + hex(before.words[k]) + " became " + hex(after.words[k]);
        }
    }
    return {};
}

std::vector<floating_point_mode> processor_floating_point_modes() {
    return {{"denormals flushed to zero", [] { set_mxcsr(mxcsr() | flush_to_zero | denormals_are_zero); }}};
}
