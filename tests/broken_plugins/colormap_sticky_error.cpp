// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: once a write of it has fallen short, it reports
// every later write as short too, keeping the error in a state of its own.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static bool fell_short = false;
    serve_triplet_palette(block, copy_entries);
    fell_short = fell_short || (block->command == CMD_WRITE_PALETTE && block->error != 0);
    if (block->command == CMD_WRITE_PALETTE) {
        block->error = fell_short;
    }
}
