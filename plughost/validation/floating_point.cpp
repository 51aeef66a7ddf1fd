// SPDX-License-Identifier: MIT
#include "validation/floating_point.h"

#include <cfenv>

std::vector<floating_point_mode> floating_point_modes() {
    std::vector<floating_point_mode> modes = {
        {"rounding to nearest", [] { std::fesetround(FE_TONEAREST); }},
        {"rounding down", [] { std::fesetround(FE_DOWNWARD); }},
        {"rounding up", [] { std::fesetround(FE_UPWARD); }},
        {"rounding toward zero", [] { std::fesetround(FE_TOWARDZERO); }},
    };
    for (const floating_point_mode &mode : processor_floating_point_modes()) {
        modes.push_back(mode);
    }
    return modes;
}
