// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it takes each line's gap for the bytes before the
// line, not after it, so it writes other bytes than the lines and reads beyond the last of them.
#include <cstdint>
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (answered_picture_query(block) || block->command != CMD_WRITE_PICTURE) {
        return;
    }
    const unsigned char *line = block->data;
    const auto length = static_cast<std::size_t>(block->line_bytes);
    for (std::int32_t k = 0; k < block->rows * block->planes; ++k) {
        line += block->line_gap;
        if (std::fwrite(line, 1, length, block->output) != length) {
            block->error = 1;
            return;
        }
        line += length;
    }
}
