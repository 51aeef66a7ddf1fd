// Other processors: the rounding mode of <cfenv> and its four modes.
#include <cfenv>

#include "validation/floating_point.h"

floating_point_settings current_floating_point_settings() { return {{static_cast<unsigned>(std::fegetround())}}; }

std::string settings_change(const floating_point_settings &before, const floating_point_settings &after) {
    if (before == after) {
        return {};
    }
    return "the rounding mode " + std::to_string(before.words.at(0)) + " became " + std::to_string(after.words.at(0));
}

std::vector<floating_point_mode> floating_point_modes() {
    return {
        {"rounding to nearest", [] { std::fesetround(FE_TONEAREST); }},
        {"rounding down", [] { std::fesetround(FE_DOWNWARD); }},
        {"rounding up", [] { std::fesetround(FE_UPWARD); }},
        {"rounding toward zero", [] { std::fesetround(FE_TOWARDZERO); }},
    };
}
