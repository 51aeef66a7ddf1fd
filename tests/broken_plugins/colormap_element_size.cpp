// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: one block write a palette, but of triplet-sized
// elements (element size 3) instead of bytes.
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
        const auto count = static_cast<std::size_t>(block->entry_count);
        if (std::fwrite(block->data, 3, count, block->output) != count) {
            block->error = 1;
        }
    }
}
