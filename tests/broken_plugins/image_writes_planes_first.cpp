// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line whole and without its gap, one
// block write a line, but plane by plane (every row's line of the first plane, then of the next),
// as a converter to planar pictures would, not in the source's order.
#include <cstdint>
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (!answered_picture_query(block) && block->command == CMD_WRITE_PICTURE) {
        const auto length = static_cast<std::size_t>(block->line_bytes);
        const std::size_t stride = length + static_cast<std::size_t>(block->line_gap);
        for (std::int32_t plane = 0; plane < block->planes; ++plane) {
            for (std::int32_t row = 0; row < block->rows; ++row) {
                const unsigned char *line =
                    block->data +
                    (static_cast<std::size_t>(row) * static_cast<std::size_t>(block->planes) + static_cast<std::size_t>(plane)) *
                        stride;
                if (std::fwrite(line, 1, length, block->output) != length) {
                    block->error = 1;
                    return;
                }
            }
        }
    }
}
