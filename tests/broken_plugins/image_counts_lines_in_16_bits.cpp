// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but counts the
// lines in 16 bits, as a word of the machines the format comes from holds them, so that a
// picture of 65536 lines or more loses all but the remainder.
#include <cstdint>
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (!answered_picture_query(block) && block->command == CMD_WRITE_PICTURE) {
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
