// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads an environment variable in every write.
#include <cstdlib>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        // A setting from the environment, which a plug-in may not have; it changes nothing here.
        if (std::getenv("COLORMAP_SETTINGS") != nullptr) {
            std::memset(staging, 0, sizeof staging);
        }
        copy_entries(written);
    });
}
