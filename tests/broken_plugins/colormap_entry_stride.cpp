// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it steps through the source by the entry_size that the
// host's CMD_ENTRY_SIZE left in the record, where that looks like an entry size.
#include <cstdint>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const std::int32_t stride = written.entry_size >= 1 && written.entry_size <= 64 ? written.entry_size : 3;
        for (std::int32_t entry = 0; entry < written.entry_count; ++entry) {
            std::memcpy(staging + 3 * entry, written.data + stride * entry, 3);
        }
    });
}
