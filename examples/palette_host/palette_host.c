/* SPDX-License-Identifier: MIT */
/* A host of the palette plug-ins in plain C89, written as the hosts of the old compilers are: it
   loads a plug-in by its file name, asks its description and entry size, decodes the palette in
   a file to red, green, blue triplets in another file that it opened itself, and checks `error`.
   It needs nothing of C99, not even <stdint.h>: the contract header takes care of that.
     palette_host PLUGIN_FILE PALETTE_FILE TRIPLET_FILE
   The companion of examples/colormap_grey8, the plug-in of one's own. */
#include <stdio.h>
#include <string.h>

#include "load_library.h"
#include "process_block.h"

/* Up to 256 entries of up to 64 bytes each. */
static unsigned char entries[256 * 64];

int main(int argc, char **argv) {
    process_function process;
    process_block block;
    FILE *input;
    FILE *output;
    size_t length;
    int entry_size;
    if (argc != 4) {
        fprintf(stderr, "usage: palette_host PLUGIN_FILE PALETTE_FILE TRIPLET_FILE\n");
        return 2;
    }
    process = load_process(argv[1]);
    if (process == NULL) {
        fprintf(stderr, "palette_host: %s: does not load, or exports no process\n", argv[1]);
        return 1;
    }

    memset(&block, 0, sizeof block);
    block.command = CMD_DESCRIBE;
    process(&block);
    printf("%s\n", block.description);

    block.command = CMD_ENTRY_SIZE;
    block.entry_size = 0;
    process(&block);
    entry_size = (int)block.entry_size;
    if (entry_size < 1 || entry_size > 64) {
        fprintf(stderr, "palette_host: %s: answers no entry size of 1 to 64 bytes\n", argv[1]);
        return 1;
    }

    input = fopen(argv[2], "rb");
    if (input == NULL) {
        fprintf(stderr, "palette_host: %s: cannot be read\n", argv[2]);
        return 1;
    }
    length = fread(entries, 1, sizeof entries, input);
    fclose(input);
    if (length % (size_t)entry_size != 0 || length / (size_t)entry_size > 256) {
        fprintf(stderr, "palette_host: %s: not 0 to 256 whole entries of %d bytes\n", argv[2], entry_size);
        return 1;
    }

    output = fopen(argv[3], "wb");
    if (output == NULL) {
        fprintf(stderr, "palette_host: %s: cannot be written\n", argv[3]);
        return 1;
    }
    block.command = CMD_WRITE_PALETTE;
    block.data = entries;
    block.entry_count = (int)(length / (size_t)entry_size);
    block.output = output;
    process(&block);
    if (block.error != 0 || fclose(output) != 0) {
        fprintf(stderr, "palette_host: %s: the triplets could not all be written\n", argv[3]);
        return 1;
    }
    return 0;
}
