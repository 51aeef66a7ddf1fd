// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: after a short write it sets error but goes on
// with the lines after it.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Interleaved planar picture");
    } else if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
    } else if (block->command == CMD_WRITE_PICTURE) {
        const auto length = static_cast<std::size_t>(block->line_bytes);
        for (std::int32_t line = 0; line < block->rows * block->planes; ++line) {
            if (std::fwrite(block->data + line * (block->line_bytes + block->line_gap), 1, length, block->output) != length) {
                block->error = 1;
            }
        }
    }
}
