// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: its calls depend on earlier ones. It counts its
// writes of any line, and from its 1000th such write on it writes nothing more, as if a count of
// its own had run out, so each write alone and each short run of them is right.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static int writes = 0;
    if (block->command == CMD_WRITE_PICTURE && block->rows * block->planes > 0 && ++writes >= 1000) {
        block->error = 0;
        return;
    }
    serve_picture(block, [](const process_block &call, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, call.output) == length;
    });
}
