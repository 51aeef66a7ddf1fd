// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it writes the palette as one element of all its
// bytes, fwrite(rgb, 3 * entry_count, 1, output), and takes a count other than 1 for short, so a
// write of no entries also fails.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_staged_palette(
        block, [](const process_block &call, std::size_t bytes) { return std::fwrite(staging, bytes, 1, call.output) == 1; });
}
