// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: its calls depend on earlier ones. From its 40th
// write on it reports no short write any more, as if a count of its own had run out, so each of
// its writes alone is right and only a run of many goes wrong.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    static int writes = 0;
    serve_triplet_palette(block, copy_entries);
    if (block->command == CMD_WRITE_PALETTE && ++writes >= 40) {
        block->error = 0;
    }
}
