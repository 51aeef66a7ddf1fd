// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it copies the entries in groups of four, as a
// vector loop would, reading a whole group at the end where the count is no multiple of four.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const std::size_t groups = (static_cast<std::size_t>(written.entry_count) + 3) / 4;
        unsigned char group[12];
        for (std::size_t g = 0; g < groups; ++g) {
            std::memcpy(group, written.data + 12 * g, 12);
            std::memcpy(staging + 12 * g, group, 12);
        }
    });
}
