// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it reads the first source byte of every write,
// also of one of no rows, whose source need not hold a byte.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PICTURE) {
        static volatile unsigned char first;
        first = *block->data;
    }
    serve_picture(block, [](const process_block &picture, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, picture.output) == length;
    });
}
