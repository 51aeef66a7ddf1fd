// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it imports no allocator, but looks malloc and free
// up as it runs and stages each write in memory of its own.
#include <cstring>

#include "looked_up.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(written.entry_count);
        const allocate_function allocate = looked_up_malloc();
        const release_function release = looked_up_free();
        void *buffer = allocate != nullptr ? allocate(bytes + 1) : nullptr;
        if (buffer != nullptr) {
            std::memcpy(buffer, written.data, bytes);
            std::memcpy(staging, buffer, bytes);
            release(buffer);
        } else {
            copy_entries(written);
        }
    });
}
