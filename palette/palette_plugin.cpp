// SPDX-License-Identifier: MIT
// The frame shared by every palette plug-in. A member is its folder's format.h:
//
//   struct palette_format {
//       static constexpr char description[] = "...";   // answered to CMD_DESCRIBE
//       static constexpr int entry_size = N;            // source bytes of one entry, 2 to 4
//       // An entry as a lane (lanes/one_lane.h) to red | green << 8 | blue << 16, using only
//       // &, |, shifts, products by a 16-bit factor and upper_products, so that it runs on
//       // one lane, on many, and on the traced lane by which the compiler tells what kind of
//       // decoder it is (analyses/traced_lane.h).
//       template <class Lanes> static Lanes decode(Lanes entry);
//   };
//
// A format whose 3-byte entries already are triplets has no decoder: its entries are copied.
#include <cstdint>
#include <cstdio>

#include "decode_paths.h"
#include "describe.h"
#include "format.h"
#include "process_block.h"

namespace {

constexpr std::int32_t staging_entries = 256;

// Shared by all calls into this library, so calls into it must not overlap.
alignas(64) unsigned char staging[3 * staging_entries];

void write_palette(process_block &block) {
    const std::int32_t requested = block.entry_count;
    // Counts outside 0..256 would run past `staging`: decode what fits and report the shortfall.
    const std::int32_t count = requested < 0 ? 0 : (requested > staging_entries ? staging_entries : requested);
    if (count > 0 && block.data == nullptr) {
        block.error = 1;
        return;
    }
    if (count > 0) {
        chosen_decode_path()(block.data, count, staging);
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(count);
    // A missing stream takes nothing.
    const std::size_t written = block.output != nullptr ? std::fwrite(staging, 1, bytes, block.output) : 0;
    if (count != requested || written != bytes) {
        block.error = 1;
    }
}

}  // namespace

extern "C" PROCESS_EXPORT void PROCESS_CALL process(process_block *block) {
    if (block == nullptr) {
        return;
    }
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        describe(*block, palette_format::description);
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = palette_format::entry_size;
        break;
    case CMD_WRITE_PALETTE:
        write_palette(*block);
        break;
    default:
        break;
    }
}
