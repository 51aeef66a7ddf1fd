// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it takes a write for short only where none of it
// got through, so a stream that takes part of the palette leaves error 0.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command != CMD_WRITE_PALETTE) {
        serve_triplet_palette(block, copy_entries);
        return;
    }
    block->error = 0;
    const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
    copy_entries(*block);
    block->error = std::fwrite(staging, 1, bytes, block->output) == 0 && bytes != 0;
}
