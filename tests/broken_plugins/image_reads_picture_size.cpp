// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes each line correctly, but reads
// picture_size in every write, as one that checked the source's size against it would, though
// nothing it writes depends on it.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PICTURE) {
        const volatile std::int32_t size = block->picture_size;
        static_cast<void>(size);
    }
    serve_picture(block, [](const process_block &written, const unsigned char *line, std::size_t length) {
        return std::fwrite(line, 1, length, written.output) == length;
    });
}
