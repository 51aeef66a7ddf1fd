// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but reads the byte before the first entry, as a decoder of
// differences that took it for its start would, though nothing it writes depends on it.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        if (written.entry_count > 0) {
            const volatile unsigned char before = written.data[-1];
            static_cast<void>(before);
        }
        copy_entries(written);
    });
}
