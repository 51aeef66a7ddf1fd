// SPDX-License-Identifier: MIT
// A palette plug-in that answers every command correctly but floods its standard output as it
// describes itself: 160 MiB, ten times what a host keeps of what a child prints, which it counts
// all the same.
#include <cstdio>

#include "triplet_palette.h"

namespace {

constexpr std::size_t flood_bytes = std::size_t{160} << 20;
char flood_line[1 << 16];

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_DESCRIBE) {
        for (std::size_t written = 0; written < flood_bytes; written += sizeof flood_line) {
            std::fwrite(flood_line, 1, sizeof flood_line, stdout);
        }
        std::fflush(stdout);
    }
    serve_triplet_palette(block, copy_entries);
}
