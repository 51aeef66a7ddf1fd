// SPDX-License-Identifier: MIT
// A palette plug-in that writes the right triplets but has the loader run code of its own: its
// copy is an indirect function (ifunc), whose resolver runs at load to choose it.
#include "triplet_palette.h"

namespace {

extern "C" {
void plain_copy(const process_block &block) { copy_entries(block); }
using copy_function = void (*)(const process_block &);
copy_function choose_copy() { return plain_copy; }
}

}  // namespace

extern "C" void chosen_copy(const process_block &block) __attribute__((ifunc("choose_copy")));

// Called by its address, which the loader gives as the resolver chose (i686 calls an indirect
// function of its own library no other way).
void (*const volatile copy_by_address)(const process_block &) = chosen_copy;

extern "C" PROCESS_EXPORT void process(process_block *block) { serve_triplet_palette(block, copy_by_address); }
