// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: its triplets are right, but it rounds each byte
// through the maths library's lround, a function of a library no plug-in may call.
#include <cmath>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(written.entry_count);
        for (std::size_t k = 0; k < bytes; ++k) {
            // Half of it, rounded down by way of lround, doubled again with its lowest bit.
            const unsigned value = written.data[k];
            staging[k] = static_cast<unsigned char>(2 * std::lround(value * 0.5 - 0.25) + (value & 1));
        }
    });
}
