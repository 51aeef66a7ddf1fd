// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but a write
// sets the host's entry_count to 0, as if it had used the entries up.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, copy_entries);
    if (block->command == CMD_WRITE_PALETTE) {
        block->entry_count = 0;
    }
}
