// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: asked for its description, it never returns.
#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        volatile int spin = 0;
        for (;;) {
            spin = spin + 1;
        }
    }
}
