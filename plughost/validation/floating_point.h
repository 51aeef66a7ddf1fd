// SPDX-License-Identifier: MIT
// The floating-point settings of the calling thread that a plug-in must leave as it found them,
// and the modes a check runs its writes in. What a processor family has is its own file
// (processors/FAMILY/floating_point.cpp).
#ifndef FLOATING_POINT_H
#define FLOATING_POINT_H

#include <string>
#include <vector>

// The control settings alone, no sticky flags: the rounding mode, and on x86 the x87 control word
// and MXCSR's control bits.
struct floating_point_settings {
    std::vector<unsigned> words;
    bool operator==(const floating_point_settings &) const = default;
};
floating_point_settings current_floating_point_settings();
// "MXCSR 0x1F80 became 0x9F80", naming the first setting that differs.
std::string settings_change(const floating_point_settings &before, const floating_point_settings &after);

// The modes a plug-in's results must not depend on: the four rounding modes, and where the
// processor has them, denormals flushed to zero.
struct floating_point_mode {
    const char *name;
    void (*enter)();
};
std::vector<floating_point_mode> floating_point_modes();
// The modes of the processor family beyond the four rounding modes.
std::vector<floating_point_mode> processor_floating_point_modes();

#endif
