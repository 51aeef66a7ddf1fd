// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes every line as it should, then sets error
// unless the lines that got through are as many as the rows, which they are only for one plane.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    std::int32_t through = 0;
    serve_picture(block, [&through](const process_block &picture, const unsigned char *line, std::size_t length) {
        const bool whole = std::fwrite(line, 1, length, picture.output) == length;
        through += whole;
        return whole;
    });
    if (block->command == CMD_WRITE_PICTURE && block->error == 0) {
        block->error = through != block->rows;
    }
}
