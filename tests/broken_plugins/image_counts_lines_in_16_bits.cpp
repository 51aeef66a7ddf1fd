// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but counts the
// lines in 16 bits, as a word of the machines the format comes from holds them, so that a
// picture of 65536 lines or more loses all but the remainder.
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
        const auto lines = static_cast<std::uint16_t>(block->rows * block->planes);
        const auto length = static_cast<std::size_t>(block->line_bytes);
        const unsigned char *line = block->data;
        for (std::uint16_t written = 0; written < lines; ++written) {
            if (std::fwrite(line, 1, length, block->output) != length) {
                block->error = 1;
                return;
            }
            line += length + static_cast<std::size_t>(block->line_gap);
        }
    }
}
