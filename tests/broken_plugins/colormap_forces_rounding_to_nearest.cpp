// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but each write sets the rounding mode to nearest, by an
// instruction of its own, and leaves it so: a host that rounds otherwise finds its mode changed,
// though one that rounds to nearest, as most do, sees nothing.
#include "rounding_mode.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        round_to_nearest();
        copy_entries(written);
    });
}
