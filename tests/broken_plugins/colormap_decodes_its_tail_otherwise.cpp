// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes four entries a step, as a vector path
// does, and the entries after the last whole step otherwise, so a full palette of 256 entries is
// right and any count that is no multiple of four is not.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &call) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(call.entry_count), steps = bytes / 12 * 12;
        std::memcpy(staging, call.data, steps);
        for (std::size_t k = steps; k < bytes; ++k) {
            staging[k] = static_cast<unsigned char>(call.data[k] + 1);
        }
    });
}
