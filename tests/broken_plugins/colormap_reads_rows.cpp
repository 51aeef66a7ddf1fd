// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: each write reads the picture's `rows`, a field that
// no palette call is given, though what it reads changes nothing it writes.
#include "triplet_palette.h"

namespace {

volatile process_int32 rows_seen;

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_WRITE_PALETTE) {
        rows_seen = block->rows;
    }
    serve_triplet_palette(block, copy_entries);
}
