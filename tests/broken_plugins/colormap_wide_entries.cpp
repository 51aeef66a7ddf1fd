// SPDX-License-Identifier: MIT
// A palette plug-in of entries larger than validate writes with: 100 bytes, of which the first
// three are red, green and blue. It keeps the contract; validate refuses it, in one finding.
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

constexpr std::size_t entry_bytes = 100;
unsigned char staging[768];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:8 Green:8 Blue:8 Pad:776");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = entry_bytes;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const auto count = static_cast<std::size_t>(block->entry_count);
        for (std::size_t entry = 0; entry < count; ++entry) {
            std::memcpy(&staging[3 * entry], &block->data[entry * entry_bytes], 3);
        }
        block->error = std::fwrite(staging, 1, 3 * count, block->output) != 3 * count;
    }
}
