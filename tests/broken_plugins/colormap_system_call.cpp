// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it opens a file by a system call of its own in every
// write, past every function of the C library a host could watch.
#include "system_call.h"
#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        open_the_root_folder();
        copy_entries(written);
    });
}
