// A picture plug-in that breaks the contract: it writes each line correctly, but reads the first
// byte of the gap behind it, as a look-ahead would.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Interleaved planar picture");
    } else if (block->command == CMD_PICTURE_SIZE) {
        block->picture_size = (block->line_bytes + block->line_gap) * block->rows * block->planes;
    } else if (block->command == CMD_WRITE_PICTURE) {
        const unsigned char *line = block->data;
        const auto length = static_cast<std::size_t>(block->line_bytes);
        for (std::int32_t row = 0; row < block->rows; ++row) {
            for (std::int32_t plane = 0; plane < block->planes; ++plane) {
                if (std::fwrite(line, 1, length, block->output) != length) {
                    block->error = 1;
                    return;
                }
                if (block->line_gap > 0) {
                    const volatile unsigned char gap = line[length];
                    static_cast<void>(gap);
                }
                line += length + static_cast<std::size_t>(block->line_gap);
            }
        }
    }
}
