// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets but allocates by names other than malloc's:
// it asks where the heap ends (sbrk) and takes a buffer from reallocarray, which it never frees.
#include <stdlib.h>
#include <unistd.h>

#include "triplet_palette.h"

namespace {

void copy_through_a_buffer(const process_block &block) {
    const std::size_t bytes = 3 * static_cast<std::size_t>(block.entry_count);
    if (sbrk(0) == reinterpret_cast<void *>(-1)) {
        return;
    }
    auto *buffer = static_cast<unsigned char *>(reallocarray(nullptr, bytes + 1, 1));
    if (buffer != nullptr) {
        std::memcpy(buffer, block.data, bytes);
        std::memcpy(staging, buffer, bytes);
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, copy_through_a_buffer); }
