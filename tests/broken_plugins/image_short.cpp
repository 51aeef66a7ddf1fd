// SPDX-License-Identifier: MIT
// A picture plug-in whose stream always falls short: it answers the size query properly and
// reports a short write after half of the picture's lines.
#include <cstdio>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
    } else if (block->command == CMD_WRITE_PICTURE) {
        const int lines = block->rows * block->planes / 2;
        for (int line = 0; line < lines; ++line) {
            std::fwrite(block->data + line * (block->line_bytes + block->line_gap), 1,
                        static_cast<std::size_t>(block->line_bytes), block->output);
        }
        block->error = 1;
    }
}
