// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it answers its size query but crashes when it is
// to write the picture.
#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
    } else if (block->command == CMD_WRITE_PICTURE) {
        *static_cast<volatile int *>(nullptr) = block->rows;
    }
}
