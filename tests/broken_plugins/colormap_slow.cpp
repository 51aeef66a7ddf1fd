// SPDX-License-Identifier: MIT
// A palette plug-in that keeps the contract but is slow: each CMD_ENTRY_SIZE takes a quarter of a
// second. A host's time limit is for each call, so it passes, however many calls a check makes.
#include "triplet_palette.h"
#include "wall_clock.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_ENTRY_SIZE) {
        const double start = wall_seconds();
        while (wall_seconds() - start < 0.25) {
        }
    }
    serve_triplet_palette(block, copy_entries);
}
