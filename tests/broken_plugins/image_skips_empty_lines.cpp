// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it makes no block write for a line of no bytes.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_picture(block, [](const process_block &picture, const unsigned char *line, std::size_t length) {
        return length == 0 || std::fwrite(line, 1, length, picture.output) == length;
    });
}
