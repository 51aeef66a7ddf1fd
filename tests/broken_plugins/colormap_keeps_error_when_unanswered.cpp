// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it answers its commands as it should, but returns
// at once from a code it does not answer, before it clears error, so that a short write's error
// stays after such a call.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command < CMD_DESCRIBE || block->command > CMD_WRITE_PALETTE) {
        return;
    }
    serve_triplet_palette(block, copy_entries);
}
