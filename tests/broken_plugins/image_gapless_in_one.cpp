// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: where the lines have no gaps between them, it
// writes the whole picture in one block write instead of one a line.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PICTURE && block->line_gap == 0) {
        block->error = 0;
        const auto bytes = static_cast<std::size_t>(block->line_bytes) * static_cast<std::size_t>(block->rows) *
                           static_cast<std::size_t>(block->planes);
        block->error = std::fwrite(block->data, 1, bytes, block->output) != bytes;
        return;
    }
    serve_picture(block, [](const process_block &picture, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, picture.output) == length;
    });
}
