// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it puts the triplets into the stream a byte at a
// time with putc_unlocked, which the C library inlines where it optimizes: the bytes reach the
// stream's buffer with no call at all, and only a full buffer calls the library's __overflow.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_staged_palette(block, [](const process_block &call, std::size_t bytes) {
        for (std::size_t k = 0; k < bytes; ++k) {
            if (putc_unlocked(staging[k], call.output) == EOF) {
                return false;
            }
        }
        return true;
    });
}
