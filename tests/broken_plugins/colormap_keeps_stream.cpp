// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it keeps the stream of its last write, and where a
// write comes with another stream, it first hands the earlier one a block write of nothing (as a
// flush of its own would), which writes no byte but still uses a stream the host has taken back.
#include <cstdio>

#include "triplet_palette.h"

namespace {

FILE *last_stream = nullptr;

// Where the compiler sees a count of 0, it drops the call (clang does).
volatile std::size_t nothing = 0;

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        if (last_stream != nullptr && last_stream != written.output) {
            std::fwrite(staging, 1, nothing, last_stream);
        }
        last_stream = written.output;
        copy_entries(written);
    });
}
