// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it refuses a palette of 256 entries, writing
// nothing and setting error, as if its limit were 255.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PALETTE && block->entry_count > 255) {
        block->error = 1;
        return;
    }
    serve_triplet_palette(block, copy_entries);
}
