/* SPDX-License-Identifier: MIT */
/* A palette plug-in that keeps the contract, written in C from the header alone and built as
   people build shared libraries: with the toolchain's standard start-up and shut-down code (on
   Windows mingw-w64's, its TLS directory included), not by the kit's rules. */
#include <string.h>

#include "process_block.h"

static unsigned char staging[3 * 256];

PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    size_t bytes;
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        strcpy(block->description, "Triplets of a usual build");
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = 3;
        break;
    case CMD_WRITE_PALETTE:
        bytes = 3 * (size_t)block->entry_count;
        memcpy(staging, block->data, bytes);
        if (fwrite(staging, 1, bytes, block->output) != bytes) {
            block->error = 1;
        }
        break;
    default:
        break;
    }
}
