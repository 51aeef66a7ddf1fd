// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it writes its description only where the field does
// not start with the text's first letter already, as if an earlier call had left it there.
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    if (block->command == CMD_DESCRIBE && block->description[0] == 'R') {
        block->error = 0;
        return;
    }
    serve_triplet_palette(block, copy_entries);
}
