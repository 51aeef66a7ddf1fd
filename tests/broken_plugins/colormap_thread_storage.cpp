// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it keeps a count of its writes of each thread its own,
// beyond the one static buffer it may keep.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static thread_local unsigned writes = 0;
    serve_triplet_palette(block, [](const process_block &written) {
        ++writes;
        copy_entries(written);
    });
}
