// SPDX-License-Identifier: MIT
// What the test picture plug-ins share: every command answered as the contract asks, the write
// handing each line to `write_line`, which answers whether the line got through; or the queries
// alone, for those that walk the lines their own way.
#ifndef PICTURE_LINES_H
#define PICTURE_LINES_H

#include <cstdint>
#include <cstring>

#include "process_block.h"

// Clears error and answers CMD_DESCRIBE and CMD_PICTURE_SIZE as the contract asks; whether the
// command was one of them.
inline bool answered_picture_query(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Interleaved planar picture");
        return true;
    }
    if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
        return true;
    }
    return false;
}

template <class WriteLine>
void serve_picture(process_block *block, WriteLine write_line) {
    if (!answered_picture_query(block) && block->command == CMD_WRITE_PICTURE) {
        const unsigned char *line = block->data;
        const auto length = static_cast<std::size_t>(block->line_bytes);
        for (std::int32_t row = 0; row < block->rows; ++row) {
            for (std::int32_t plane = 0; plane < block->planes; ++plane) {
                if (!write_line(*block, line, length)) {
                    block->error = 1;
                    return;
                }
                line += length + static_cast<std::size_t>(block->line_gap);
            }
        }
    }
}

#endif
