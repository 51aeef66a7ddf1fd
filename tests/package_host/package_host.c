/* SPDX-License-Identifier: MIT */
/* A host built against an install, as a host vendor's would be: it finds the header and the
   plug-in folder through the CMake package, loads colormap_word12 from there and has it decode
   one entry into a stream of its own. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "process_block.h"

int main(void) {
    void *library = dlopen(PLUGIN_DIR "/colormap_word12.so", RTLD_NOW);
    process_function process = library != NULL ? (process_function)dlsym(library, "process") : NULL;
    if (process == NULL) {
        fprintf(stderr, "package_host: no colormap_word12 in %s\n", PLUGIN_DIR);
        return 1;
    }
    const unsigned char entry[2] = {0x0A, 0xBC};
    unsigned char triplet[3] = {0};
    FILE *stream = tmpfile();
    process_block block;
    memset(&block, 0, sizeof block);
    block.command = CMD_WRITE_PALETTE;
    block.data = entry;
    block.entry_count = 1;
    block.output = stream;
    process(&block);
    rewind(stream);
    const size_t read = fread(triplet, 1, 3, stream);
    fclose(stream);
    if (block.error != 0 || read != 3 || triplet[0] != 0xA0 || triplet[1] != 0xB0 || triplet[2] != 0xC0) {
        fprintf(stderr, "package_host: 0A BC decoded wrongly\n");
        return 1;
    }
    printf("package_host: colormap_word12 from %s decodes 0A BC to A0 B0 C0\n", PLUGIN_DIR);
    return 0;
}
