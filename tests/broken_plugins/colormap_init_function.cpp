// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes and writes as it should, but is linked
// with a function of its own that the loader runs at load (-init) in place of the start-up code's,
// which fills a table that no call needs, by stores alone.
#include "triplet_palette.h"

namespace {

volatile unsigned char table[256];

}  // namespace

extern "C" void fill_table() {
    for (unsigned k = 0; k < sizeof table; ++k) {
        table[k] = static_cast<unsigned char>(k * 17);
    }
}

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, copy_entries); }
