// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but a write
// returns with a register changed that its caller keeps a value in (kept_register.h).
#include "kept_register.h"
#include "triplet_palette.h"

namespace {

void serve(process_block *block) { serve_triplet_palette(block, copy_entries); }

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PALETTE) {
        serve_changing_a_kept_register(block, serve);
    } else {
        serve(block);
    }
}
