// SPDX-License-Identifier: MIT
#include "validation/picture_size_check.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "guarded_record.h"
#include "plugin_client.h"
#include "validation/check_sources.h"

namespace {

const scenario_parameter geometry_parameters[] = {{"line_bytes", INT32_MIN, INT32_MAX},
                                                  {"line_gap", INT32_MIN, INT32_MAX},
                                                  {"rows", INT32_MIN, INT32_MAX},
                                                  {"planes", INT32_MIN, INT32_MAX}};

picture_geometry geometry_of(const scenario &numbers) {
    return {static_cast<std::int32_t>(numbers[0]), static_cast<std::int32_t>(numbers[1]), static_cast<std::int32_t>(numbers[2]),
            static_cast<std::int32_t>(numbers[3])};
}

// Factors of every size: small ones of either sign, lines and counts of pictures, any int32 and
// 0, drawn until the size fits.
scenario random_geometry(scenario_draw &draw) {
    for (int tries = 0; tries < 100; ++tries) {
        scenario geometry;
        for (int k = 0; k < 4; ++k) {
            switch (draw.between(0, 3)) {
            case 0:
                geometry.push_back(draw.between(-4, 4));
                break;
            case 1:
                geometry.push_back(draw.between(0, 65536));
                break;
            case 2:
                geometry.push_back(draw.between(INT32_MIN, INT32_MAX));
                break;
            default:
                geometry.push_back(0);
                break;
            }
        }
        if (picture_size_of(geometry_of(geometry))) {
            return geometry;
        }
    }
    return {0, 0, 0, 0};
}

// The worked example; a negative count; zero factors beside others whose sum or product lies
// beyond int32; the largest sizes.
const scenario_family geometry_family{geometry_parameters,
                                      {{4, 2, 2, 3},
                                       {4, 2, -1, 3},
                                       {INT32_MAX, INT32_MAX, 0, 3},
                                       {INT32_MAX, 1, 5, 0},
                                       {0, 0, 65536, 65536},
                                       {65536, 0, 0, 65536},
                                       {1, 0, INT32_MAX, 1},
                                       {INT32_MAX, 0, 1, 1},
                                       {0, INT32_MAX, 1, 1},
                                       {65535, 1, 32767, 1},
                                       {-1, 0, INT32_MAX, 1},
                                       {0, 0, 0, 0}},
                                      random_geometry};

std::string size_in(const subject &plugin, const scenario &geometry, process_function process) {
    const std::optional<std::int32_t> expected = picture_size_of(geometry_of(geometry));
    if (!expected) {
        return {};  // beyond the contract: the caller keeps the size within int32
    }
    guarded_record record;
    process_block &block = record.block();
    block.command = CMD_PICTURE_SIZE;
    set_geometry(block, geometry_of(geometry));
    block.error = 1;
    record.settle();
    process(&block);
    const std::string shape = "line_bytes " + std::to_string(geometry[0]) + ", line_gap " + std::to_string(geometry[1]) +
                              ", rows " + std::to_string(geometry[2]) + ", planes " + std::to_string(geometry[3]);
    if (auto changed =
            record_change(plugin, record, offsetof(process_block, picture_size), offsetof(process_block, picture_size) + 4);
        !changed.empty()) {
        return shape + ": " + changed;
    }
    if (block.picture_size != *expected) {
        return "the size of " + shape + " is " + std::to_string(block.picture_size) + ", not " + std::to_string(*expected);
    }
    if (auto error = expect_error(block, 0, "the size query"); !error.empty()) {
        return shape + ": " + error;
    }
    return {};
}

}  // namespace

const scenario_family *picture_size_scenarios(std::optional<plugin_kind> kind) {
    return kind == plugin_kind::picture ? &geometry_family : nullptr;
}

std::string picture_sizes(const subject &plugin, process_function process) {
    return failure_in_scenarios(plugin, geometry_family,
                                [&plugin, process](const scenario &geometry) { return size_in(plugin, geometry, process); });
}
