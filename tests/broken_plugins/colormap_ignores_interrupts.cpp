// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but it sets
// the process to ignore an interrupt from its first write on, so that a write is never cut short.
#include "interrupts.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PALETTE) {
        ignore_interrupts();
    }
    serve_triplet_palette(block, copy_entries);
}
