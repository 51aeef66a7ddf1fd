// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it passes each byte through floating point in a way that
// depends on the rounding mode in force.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        for (std::size_t k = 0; k < 3 * static_cast<std::size_t>(written.entry_count); ++k) {
            // b - 0.25 rounded to a whole number in the current rounding mode (the sum stored as a
            // double, also where the processor computes with more digits): b only when rounding to
            // nearest or up.
            const volatile double sum = (written.data[k] - 0.25) + 0x1p52;
            staging[k] = static_cast<unsigned char>(sum - 0x1p52);
        }
    });
}
