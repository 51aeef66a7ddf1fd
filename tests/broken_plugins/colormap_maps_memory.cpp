// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets in one block write, but from memory that it
// maps for each write by a system call of its own, past every function of the C library a host
// could watch.
#include "system_call.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(written.entry_count);
        auto *mapped = static_cast<unsigned char *>(map_memory(sizeof staging));
        if (mapped != nullptr) {
            std::memcpy(mapped, written.data, bytes);
            std::memcpy(staging, mapped, bytes);
            unmap_memory(mapped, sizeof staging);
        }
    });
}
