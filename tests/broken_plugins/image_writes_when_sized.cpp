// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but the size query
// also makes a block write of nothing to the record's stream, which the query does not give it.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_PICTURE_SIZE) {
        // A count the compiler cannot see, which would drop a block write of nothing.
        const volatile std::size_t nothing = 0;
        std::fwrite(block->description, 1, nothing, block->output);
    }
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, written.output) == length;
    });
}
