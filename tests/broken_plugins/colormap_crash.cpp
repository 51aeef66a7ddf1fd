// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it crashes when asked for its description.
#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        *static_cast<volatile char *>(nullptr) = 1;
    }
}
