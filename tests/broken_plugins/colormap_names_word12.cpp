// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: under a name of its own it describes itself as the
// 12-bit word format of this project ("Red:4 Green:4 Blue:4", 2-byte entries) and answers every
// command as the contract asks, but it reads each word with its bytes the other way round.
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char staging[768];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:4 Green:4 Blue:4");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 2;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const auto count = static_cast<std::size_t>(block->entry_count);
        for (std::size_t entry = 0; entry < count; ++entry) {
            const unsigned word = block->data[2 * entry] | block->data[2 * entry + 1] << 8;
            staging[3 * entry] = static_cast<unsigned char>((word >> 8 & 15) * 16);
            staging[3 * entry + 1] = static_cast<unsigned char>((word >> 4 & 15) * 16);
            staging[3 * entry + 2] = static_cast<unsigned char>((word & 15) * 16);
        }
        block->error = std::fwrite(staging, 1, 3 * count, block->output) != 3 * count;
    }
}
