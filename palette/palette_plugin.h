// The frame shared by every palette plug-in. A member supplies a format type:
//
//   struct Format {
//       static constexpr char description[] = "...";   // answered to CMD_DESCRIBE
//       static constexpr int entry_size = N;            // source bytes of one entry, 2 to 4
//       // An entry as a lane (entry_lanes.h) to red | green << 8 | blue << 16, using only
//       // &, |, shifts and the products of entry_lanes.h, so that it runs on one lane or on
//       // four.
//       template <class Lanes> static Lanes decode(Lanes entry);
//   };
//
// and defines `process` as `serve_palette<Format>(block)`. A format whose 3-byte entries already
// are triplets has no decoder: its entries are copied unchanged.
#ifndef PALETTE_PLUGIN_H
#define PALETTE_PLUGIN_H

#include <cstdint>
#include <cstdio>

#include "describe.h"
#include "entry_lanes.h"
#include "process_block.h"

namespace {

constexpr std::int32_t staging_entries = 256;

// Shared by all calls into this library, so calls into it must not overlap.
unsigned char staging[3 * staging_entries];

template <class Format>
concept decodes_entries = requires(std::uint32_t entry) { Format::decode(entry); };

template <class Format>
std::uint32_t decoded(std::uint32_t entry) {
    if constexpr (decodes_entries<Format>) {
        return Format::decode(entry);
    } else {
        static_assert(Format::entry_size == 3, "only 3-byte entries can be triplets as they are");
        return entry;
    }
}

template <class Format>
void write_palette(process_block &block) {
    const std::int32_t requested = block.entry_count;
    // Counts outside 0..256 would run past `staging`: decode what fits and report the shortfall.
    const std::int32_t count = requested < 0 ? 0 : (requested > staging_entries ? staging_entries : requested);
    if (count > 0 && block.data == nullptr) {
        block.error = 1;
        return;
    }
    constexpr int size = Format::entry_size;
    // Held apart from the record, which the stores into `staging` could otherwise be taken to change.
    const unsigned char *const source = block.data;
    std::int32_t i = 0;
#ifdef ENTRY_LANES_SSE2
    if constexpr (decodes_entries<Format>) {
        // Four entries a step, while one more lies behind them: the stores reach 2 bytes beyond
        // the four triplets and must stay within `staging`.
        for (; i + 5 <= count; i += 4) {
            store_four_triplets(staging + 3 * i, Format::decode(load_four_entries<size>(source + size * i)));
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            copy_sixteen_triplets(staging + 3 * i, source + 3 * i);
        }
    }
#endif
    for (; i < count; ++i) {
        store_triplet(staging + 3 * i, decoded<Format>(load_entry<size>(source + size * i)));
    }
    const std::size_t bytes = 3 * static_cast<std::size_t>(count);
    // A missing stream takes nothing.
    const std::size_t written = block.output != nullptr ? std::fwrite(staging, 1, bytes, block.output) : 0;
    if (count != requested || written != bytes) {
        block.error = 1;
    }
}

template <class Format>
void serve_palette(process_block *block) {
    if (block == nullptr) {
        return;
    }
    block->error = 0;
    switch (block->command) {
    case CMD_DESCRIBE:
        describe(*block, Format::description);
        break;
    case CMD_ENTRY_SIZE:
        block->entry_size = Format::entry_size;
        break;
    case CMD_WRITE_PALETTE:
        write_palette<Format>(*block);
        break;
    default:
        break;
    }
}

}  // namespace

#endif
