// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads the first source byte even of a write of no
// entries, as a look-ahead would.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const volatile unsigned char first = written.data[0];
        static_cast<void>(first);
        copy_entries(written);
    });
}
