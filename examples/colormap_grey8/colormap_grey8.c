/* SPDX-License-Identifier: MIT */
/* A palette plug-in of a format that the project does not ship, written against the installed
   header alone: entries of one byte, a grey level, which becomes red, green and blue alike. */
#include <stdio.h>
#include <string.h>

#include "process_block.h"

static unsigned char staging[3 * 256];

static void write_palette(process_block *block) {
    const int count = block->entry_count;
    for (int i = 0; i < count; ++i) {
        memset(staging + 3 * i, block->data[i], 3);
    }
    const size_t bytes = 3 * (size_t)count;
    if (fwrite(staging, 1, bytes, block->output) != bytes) {
        block->error = 1;
    }
}

PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        memcpy(block->description, "Grey:8", sizeof "Grey:8");
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = 1;
        break;
    case CMD_WRITE_PALETTE:
        write_palette(block);
        break;
    default:
        break;
    }
}
