// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but into memory it allocates in every write instead of a
// static staging buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process_block.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, "Red:8 Green:8 Blue:8");
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = 3;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
        auto *decoded = static_cast<unsigned char *>(std::malloc(bytes + 1));
        if (decoded == nullptr) {
            block->error = 1;
            return;
        }
        std::memcpy(decoded, block->data, bytes);
        block->error = std::fwrite(decoded, 1, bytes, block->output) != bytes;
        std::free(decoded);
    }
}
