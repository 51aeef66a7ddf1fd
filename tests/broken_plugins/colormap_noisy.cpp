// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it answers every command correctly but prints two
// lines in every call, one on standard output and one on standard error.
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char staging[768];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    // fputs, not printf: mingw-w64's printf comes from a library that plug-ins do not link.
    std::fputs("noisy: called\n", stdout);
    std::fputs("noisy: called again\n", stderr);
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        std::strcpy(block->description, "Red:8 Green:8 Blue:8");
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = 3;
        break;
    case CMD_WRITE_PALETTE: {
        const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
        std::memcpy(staging, block->data, bytes);
        if (std::fwrite(staging, 1, bytes, block->output) != bytes) {
            block->error = 1;
        }
        break;
    }
    default:
        break;
    }
}
