// SPDX-License-Identifier: MIT
// Other processors: the rounding mode of <cfenv> alone.
#include <cfenv>

#include "validation/floating_point.h"

floating_point_settings current_floating_point_settings() { return {{static_cast<unsigned>(std::fegetround())}}; }

std::string settings_change(const floating_point_settings &before, const floating_point_settings &after) {
    if (before == after) {
        return {};
    }
    return "the rounding mode " + std::to_string(before.words.at(0)) + " became " + std::to_string(after.words.at(0));
}

std::vector<floating_point_mode> processor_floating_point_modes() { return {}; }
