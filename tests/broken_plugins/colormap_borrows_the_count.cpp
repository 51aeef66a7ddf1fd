// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but counts the
// host's entry_count down to 0 as it decodes, and puts it back before it returns, so that the
// record after the call is as the host left it.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command != CMD_WRITE_PALETTE) {
        serve_triplet_palette(block, copy_entries);
        return;
    }
    const process_int32 count = block->entry_count;
    const unsigned char *entry = block->data;
    unsigned char *triplet = staging;
    // Volatile, as the count of another thread's record would be: each step is a store.
    volatile process_int32 &left = block->entry_count;
    while (left > 0) {
        std::memcpy(triplet, entry, 3);
        entry += 3;
        triplet += 3;
        left = left - 1;
    }
    block->entry_count = count;
    block->error =
        std::fwrite(staging, 1, 3 * static_cast<std::size_t>(count), block->output) != 3 * static_cast<std::size_t>(count);
}
