/* SPDX-License-Identifier: MIT */
/* A picture plug-in written against the installed header alone: the lines of an interleaved
   bitplane picture, each of its rows holding a line of every plane, written one block write a
   line without the gap bytes that follow each line in the source. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "process_block.h"

/* (line_gap + line_bytes) * rows * planes. Where the caller keeps to the limits the product fits
   in 32 bits, though a partial sum or product need not (a factor 0 beside large ones): unsigned
   64-bit arithmetic gets every such size right and never overflows in C's sense. */
static int32_t picture_size(const process_block *block) {
    uint64_t size = (uint64_t)(uint32_t)block->line_gap + (uint32_t)block->line_bytes;
    size *= (uint32_t)block->rows;
    size *= (uint32_t)block->planes;
    return (int32_t)size;
}

static void write_picture(process_block *block) {
    const size_t line_bytes = (size_t)block->line_bytes;
    const size_t step = line_bytes + (size_t)block->line_gap;
    const size_t lines = (size_t)block->rows * (size_t)block->planes;
    const unsigned char *line = block->data;
    size_t k;
    for (k = 0; k < lines; ++k, line += step) {
        if (fwrite(line, 1, line_bytes, block->output) != line_bytes) {
            block->error = 1;
            return;
        }
    }
}

PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        memcpy(block->description, "Lines without their gaps", sizeof "Lines without their gaps");
        break;
    case CMD_PICTURE_SIZE:
        block->picture_size = picture_size(block);
        break;
    case CMD_WRITE_PICTURE:
        write_picture(block);
        break;
    default:
        break;
    }
}
