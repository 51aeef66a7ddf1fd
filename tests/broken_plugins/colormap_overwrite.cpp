// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: its description writes past its text.
#include <cstdio>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        std::memcpy(block->description, "Grey:8\0spill", 12);
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = 1;
        break;
    case CMD_WRITE_PALETTE: {
        unsigned char triplets[768];
        for (int i = 0; i < block->entry_count && i < 256; ++i) {
            std::memset(triplets + 3 * i, block->data[i], 3);
        }
        const auto bytes = static_cast<std::size_t>(3 * block->entry_count);
        block->error = std::fwrite(triplets, 1, bytes, block->output) != bytes;
        break;
    }
    default:
        break;
    }
}
