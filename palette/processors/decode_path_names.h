// SPDX-License-Identifier: MIT
// The decode paths of this processor family by name, best first, with whether this processor
// runs each: what the tests, the fuzzers and the benchmark ask, from the same table
// (PROCESSOR/decode_paths.def) as the plug-ins' own choice.
#ifndef DECODE_PATH_NAMES_H
#define DECODE_PATH_NAMES_H

#include <string_view>

#include "processor_features.h"

struct decode_path_name {
    const char *name;
    bool (*runs_here)();
};

namespace {

constexpr decode_path_name decode_path_names[] = {
#define DECODE_PATH(name) {#name, processor_has_##name},
#include "decode_paths.def"
#undef DECODE_PATH
};

// Whether this processor runs the path `name` (no name: the plug-in's own choice, always).
inline bool processor_runs(std::string_view name) {
    for (const decode_path_name &path : decode_path_names) {
        if (name == path.name) {
            return path.runs_here();
        }
    }
    return name.empty();
}

}  // namespace

#endif
