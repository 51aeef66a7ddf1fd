// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but a write
// returns with the direction flag set, which its caller's string instructions take as clear (x86
// alone: processors/x86/mmx_state.cpp).
#include "mmx_state.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, copy_entries);
    if (block->command == CMD_WRITE_PALETTE) {
        leave_direction_flag_set();
    }
}
