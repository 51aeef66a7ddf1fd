/* SPDX-License-Identifier: MIT */
/* The palette plug-in of red, green, blue triplets that keeps the contract, in C from the
   header alone, for the test plug-ins that differ in how they are built alone: each names its
   description (TRIPLETS_DESCRIPTION), may name what each write does first (TRIPLETS_BEFORE_WRITE)
   and includes this once. */
#ifndef TRIPLETS_IN_C_H
#define TRIPLETS_IN_C_H

#include <stdio.h>
#include <string.h>

#include "process_block.h"

static unsigned char staging[3 * 256];

PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    size_t bytes;
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        strcpy(block->description, TRIPLETS_DESCRIPTION);
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = 3;
        break;
    case CMD_WRITE_PALETTE:
#ifdef TRIPLETS_BEFORE_WRITE
        TRIPLETS_BEFORE_WRITE;
#endif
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

#endif
