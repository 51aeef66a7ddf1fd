// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: a write from the source address of the write
// before it writes what that one decoded, as if the bytes there could not have changed.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static const unsigned char *decoded_from = nullptr;
    serve_triplet_palette(block, [](const process_block &written) {
        if (written.data != decoded_from) {
            copy_entries(written);
            decoded_from = written.data;
        }
    });
}
