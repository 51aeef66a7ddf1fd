// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it crashes on a code it does not answer.
#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        block->description[0] = '\0';
        break;
    case CMD_PICTURE_SIZE:
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
        break;
    case CMD_WRITE_PICTURE:
        break;
    default:
        *static_cast<volatile int *>(nullptr) = block->command;
    }
}
