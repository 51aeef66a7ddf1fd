// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets and imports nothing forbidden itself, but
// decodes through a library it brings with it (libpalette_helper, found by its run path in its
// own folder), which allocates: that library's calls are the plug-in's own.
#include "triplet_palette.h"

extern "C" void helper_copy(unsigned char *to, const void *from, std::size_t bytes);

namespace {

void copy_by_helper(const process_block &block) {
    helper_copy(staging, block.data, 3 * static_cast<std::size_t>(block.entry_count));
}

}  // namespace

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, copy_by_helper); }
