// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it turns each entry round in the source itself to
// decode it, and back again, so that the source ends as it began.
#include <cstdint>

#include "triplet_palette.h"

namespace {

void turn_round(volatile unsigned char *entry) {
    const unsigned char first = entry[0];
    entry[0] = entry[2];
    entry[2] = first;
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        auto *entries = const_cast<unsigned char *>(written.data);
        for (std::int32_t k = 0; k < written.entry_count; ++k) {
            turn_round(entries + 3 * k);
            turn_round(entries + 3 * k);
        }
        copy_entries(written);
    });
}
