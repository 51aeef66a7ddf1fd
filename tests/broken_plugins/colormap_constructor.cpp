// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets but runs code of its own at load: a
// constructor fills the table it decodes through (each byte as it is), which a plug-in never
// needs, since nothing runs at load but the toolchain's start-up code.
#include "triplet_palette.h"

namespace {

unsigned char same_byte[256];

__attribute__((constructor)) void fill_table() {
    for (unsigned k = 0; k < 256; ++k) {
        same_byte[k] = static_cast<unsigned char>(k);
    }
}

void decode_through_table(const process_block &block) {
    const unsigned char *source = static_cast<const unsigned char *>(block.data);
    for (std::size_t k = 0; k < 3 * static_cast<std::size_t>(block.entry_count); ++k) {
        staging[k] = same_byte[source[k]];
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, decode_through_table); }
