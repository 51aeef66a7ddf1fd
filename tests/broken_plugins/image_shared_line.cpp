// A picture plug-in that breaks the contract: it writes each line correctly, but from a static
// buffer that it copies the line into first, so that calls on two threads at once mix their
// lines.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char line_copy[1 << 16];

}  // namespace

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
                // A byte at a time and a while before the write, so that another call's copy is
                // caught in between.
                for (std::size_t k = 0; k < length; ++k) {
                    static_cast<volatile unsigned char *>(line_copy)[k] = line[k];
                }
                volatile int waited = 0;
                for (int wait = 0; wait < 2000; ++wait) {
                    waited = wait;
                }
                if (std::fwrite(line_copy, 1, length, block->output) != length) {
                    block->error = 1;
                    return;
                }
                line += length + static_cast<std::size_t>(block->line_gap);
            }
        }
    }
}
