// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it sets the rounding mode of the calling thread to upward
// and leaves it so, by an instruction of its own.
#include "rounding_mode.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        round_upward();
        copy_entries(written);
    });
}
