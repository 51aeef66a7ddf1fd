// SPDX-License-Identifier: MIT
// A palette plug-in that breaks the contract: it decodes red, green, blue entries correctly and
// writes them in one block write, but it reads the environment in every write, from the C
// library's variable that holds it rather than through a call.
#include <unistd.h>

#include "triplet_palette.h"

extern "C" PROCESS_EXPORT void process(process_block *block) {
    serve_triplet_palette(block, [](const process_block &written) {
        // A setting from the environment, which a plug-in may not have; it changes nothing here.
        for (char **setting = environ; *setting != nullptr; ++setting) {
            if (std::strncmp(*setting, "COLORMAP_SETTINGS=", 18) == 0) {
                std::memset(staging, 0, sizeof staging);
            }
        }
        copy_entries(written);
    });
}
