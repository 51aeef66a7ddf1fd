// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but a write
// leaves an interrupt blocked on the thread that called it, so that the host's Ctrl+C waits.
#include "interrupts.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PALETTE) {
        block_interrupts();
    }
    serve_triplet_palette(block, copy_entries);
}
