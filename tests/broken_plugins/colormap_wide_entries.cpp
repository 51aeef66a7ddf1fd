// SPDX-License-Identifier: MIT
// A palette plug-in of entries larger than validate writes with: 100 bytes, of which the first
// three are red, green and blue. It keeps the contract; validate refuses it, in one finding.
#include "triplet_palette.h"

namespace {

constexpr std::size_t entry_bytes = 100;

void first_three_bytes(const process_block &block) {
    for (std::size_t entry = 0; entry < static_cast<std::size_t>(block.entry_count); ++entry) {
        std::memcpy(&staging[3 * entry], &block.data[entry * entry_bytes], 3);
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_palette(block, "Red:8 Green:8 Blue:8 Pad:776", entry_bytes, first_three_bytes);
}
