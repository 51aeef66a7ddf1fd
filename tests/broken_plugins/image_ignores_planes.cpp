// SPDX-License-Identifier: MIT
// A picture plug-in that breaks the contract: it writes one line a row, as if every picture had
// one plane, so a stream that takes the bytes of fewer lines than the picture has never cuts
// one of its writes short.
#include <cstdio>

#include "picture_lines.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (answered_picture_query(block) || block->command != CMD_WRITE_PICTURE) {
        return;
    }
    const unsigned char *line = block->data;
    const auto length = static_cast<std::size_t>(block->line_bytes);
    for (std::int32_t row = 0; row < block->rows; ++row, line += length + static_cast<std::size_t>(block->line_gap)) {
        if (std::fwrite(line, 1, length, block->output) != length) {
            block->error = 1;
            return;
        }
    }
}
