// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it keeps the record of each call and reads it again in the
// next.
#include <cstdint>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static const process_block *previous = nullptr;
    if (previous != nullptr) {
        const volatile std::int32_t earlier = previous->command;
        static_cast<void>(earlier);
    }
    previous = block;
    serve_triplet_palette(block, copy_entries);
}
