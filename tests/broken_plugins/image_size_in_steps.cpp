// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: its size query saturates as soon as a partial
// product lies beyond int32, even where the last factor is 0 and the size is 0.
#include <climits>
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &picture, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, picture.output) == length;
    });
    if (block->command == CMD_PICTURE_SIZE) {
        const long long lines = (static_cast<long long>(block->line_bytes) + block->line_gap) * block->rows;
        block->picture_size = lines > INT_MAX ? INT_MAX : static_cast<std::int32_t>(lines * block->planes);
    }
}
