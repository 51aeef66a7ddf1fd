// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets but runs code of its own at load and unload:
// a static object whose constructor fills the table it decodes through, and whose destructor
// the C++ library registers for the unload (__cxa_atexit).
#include "triplet_palette.h"

namespace {

struct byte_table {
    unsigned char same_byte[256];
    byte_table() {
        for (unsigned k = 0; k < 256; ++k) {
            same_byte[k] = static_cast<unsigned char>(k);
        }
    }
    ~byte_table() { std::memset(same_byte, 0, sizeof same_byte); }
};

byte_table table;

void decode_through_table(const process_block &block) {
    for (std::size_t k = 0; k < 3 * static_cast<std::size_t>(block.entry_count); ++k) {
        staging[k] = table.same_byte[block.data[k]];
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, decode_through_table); }
