// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: after a short write it sets error but goes on
// with the lines after it.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    bool fell_short = false;
    serve_picture(block, [&fell_short](const process_block &picture, const unsigned char *line, std::size_t length) {
        const bool written = std::fwrite(line, 1, length, picture.output) == length;
        fell_short = fell_short || !written;
        return true;
    });
    if (fell_short) {
        block->error = 1;
    }
}
