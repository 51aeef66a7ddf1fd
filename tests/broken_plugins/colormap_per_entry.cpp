// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly but
// writes each triplet with a block write of its own instead of one for the palette.
#include <cstdio>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:8 Green:8 Blue:8");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 3;
    } else if (block->command == CMD_WRITE_PALETTE) {
        for (int entry = 0; entry < block->entry_count; ++entry) {
            if (std::fwrite(block->data + 3 * entry, 1, 3, block->output) != 3) {
                block->error = 1;
                return;
            }
        }
    }
}
