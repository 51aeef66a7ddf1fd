// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes every line in two block writes, its
// first byte and then the rest.
#include <cstdio>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Interleaved planar picture");
    } else if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_gap + block->line_bytes) * block->rows * block->planes;
    } else if (block->command == CMD_WRITE_PICTURE) {
        const unsigned char *line = block->data;
        for (int k = 0; k < block->rows * block->planes; ++k, line += block->line_bytes + block->line_gap) {
            const auto rest = static_cast<std::size_t>(block->line_bytes - 1);
            if (block->line_bytes > 0 &&
                (std::fwrite(line, 1, 1, block->output) != 1 || std::fwrite(line + 1, 1, rest, block->output) != rest)) {
                block->error = 1;
                return;
            }
        }
    }
}
