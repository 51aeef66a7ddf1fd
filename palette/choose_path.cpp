// SPDX-License-Identifier: MIT
// The path is chosen at the first palette write, as the first row of the decode path table that
// this processor runs, and kept for later calls. Nothing runs at load: the choice is a
// zero-initialised static that any thread may fill, always with the same value.
#include <atomic>

#include "decode_paths.h"
#include "processor_features.h"

namespace {

struct decode_path {
    decode_function decode;
    bool (*runs_here)();
};

constexpr decode_path decode_path_table[] = {
#define DECODE_PATH(name) {decode_##name, processor_has_##name},
#include "decode_paths.def"
#undef DECODE_PATH
};

decode_function best_path() {
    for (const decode_path &path : decode_path_table) {
        if (path.runs_here()) {
            return path.decode;
        }
    }
    return decode_plain;
}

constinit std::atomic<decode_function> chosen{nullptr};

}  // namespace

decode_function chosen_decode_path() {
    decode_function path = chosen.load(std::memory_order_relaxed);
    if (path == nullptr) {
        path = best_path();
        chosen.store(path, std::memory_order_relaxed);
    }
    return path;
}
