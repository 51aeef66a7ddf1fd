// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but a write
// uses an MMX register and returns without EMMS, so that the x87 registers its caller's
// floating-point code needs are left in use (x86 alone: processors/x86/mmx_state.cpp).
#include "mmx_state.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, copy_entries);
    if (block->command == CMD_WRITE_PALETTE) {
        leave_mmx_state();
    }
}
