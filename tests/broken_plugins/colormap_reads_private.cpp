// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads the host's private bytes in every write, though
// nothing it writes depends on them.
#include "triplet_palette.h"

namespace {

volatile unsigned char seen;

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        seen = written.host_private2[1];
        copy_entries(written);
    });
}
