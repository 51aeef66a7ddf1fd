// SPDX-License-Identifier: MIT
// A palette plug-in that keeps the contract but is slow: each CMD_ENTRY_SIZE takes a quarter of a
// second. A host's time limit is for each call, so it passes, however many calls a check makes.
#include <ctime>

#include "triplet_palette.h"

namespace {

// Seconds on a clock that runs with the wall's (Windows' clock() does, Linux's counts the
// processor's time).
double now_seconds() {
#ifdef _WIN32
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
#else
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_ENTRY_SIZE) {
        const double start = now_seconds();
        while (now_seconds() - start < 0.25) {
        }
    }
    serve_triplet_palette(block, copy_entries);
}
