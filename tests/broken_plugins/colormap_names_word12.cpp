// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: under a name of its own it describes itself as the
// 12-bit word format of this project ("Red:4 Green:4 Blue:4", 2-byte entries) and answers every
// command as the contract asks, but it reads each word with its bytes the other way round.
#include "triplet_palette.h"

namespace {

void words_the_other_way_round(const process_block &block) {
    for (std::size_t entry = 0; entry < static_cast<std::size_t>(block.entry_count); ++entry) {
        const unsigned word = block.data[2 * entry] | block.data[2 * entry + 1] << 8;
        staging[3 * entry] = static_cast<unsigned char>((word >> 8 & 15) * 16);
        staging[3 * entry + 1] = static_cast<unsigned char>((word >> 4 & 15) * 16);
        staging[3 * entry + 2] = static_cast<unsigned char>((word & 15) * 16);
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_palette(block, "Red:4 Green:4 Blue:4", 2, words_the_other_way_round);
}
