// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads the byte behind the record's end in every call, as
// if the record had one more field.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    const volatile unsigned char beyond = reinterpret_cast<const unsigned char *>(block)[sizeof(process_block)];
    static_cast<void>(beyond);
    serve_triplet_palette(block, copy_entries);
}
