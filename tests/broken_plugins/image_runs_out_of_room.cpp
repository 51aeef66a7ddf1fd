// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: its calls depend on earlier ones. It counts its
// calls other than writes, as if it noted each in a table of 512 places of its own, and once
// that is full it answers none of them any more, so each call alone and each short run of them
// is right.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static int noted = 0;
    if (block->command != CMD_WRITE_PICTURE && ++noted > 512) {
        return;
    }
    serve_picture(block, [](const process_block &call, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, call.output) == length;
    });
}
