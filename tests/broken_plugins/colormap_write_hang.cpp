// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it answers its entry size but never returns from
// a palette write.
#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 2;
    } else if (block->command == CMD_WRITE_PALETTE) {
        volatile int spin = 0;
        for (;;) {
            spin = spin + 1;
        }
    }
}
