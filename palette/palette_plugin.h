// The frame shared by every palette plug-in. A member supplies a format type:
//
//   struct Format {
//       static constexpr char description[] = "...";   // answered to CMD_DESCRIBE
//       static constexpr int entry_size = N;            // source bytes of one entry
//       static void decode(const unsigned char *entry, unsigned char *triplet);
//   };
//
// and defines `process` as `serve_palette<Format>(block)`.
#ifndef PALETTE_PLUGIN_H
#define PALETTE_PLUGIN_H

#include <cstdint>
#include <cstdio>

#include "describe.h"
#include "process_block.h"

namespace {

constexpr std::int32_t staging_entries = 256;

// Shared by all calls into this library, so calls into it must not overlap.
unsigned char staging[3 * staging_entries];

template <class Format>
void write_palette(process_block &block) {
    const std::int32_t requested = block.entry_count;
    // Counts outside 0..256 would run past `staging`: decode what fits and report the shortfall.
    const std::int32_t count = requested < 0 ? 0 : (requested > staging_entries ? staging_entries : requested);
    if (count > 0 && block.data == nullptr) {
        block.error = 1;
        return;
    }
    // The source is the host's and `staging` our own, so they never overlap; saying so lets the
    // compiler decode many entries a step.
    const unsigned char *__restrict entry = block.data;
    unsigned char *__restrict triplet = staging;
    for (std::int32_t i = 0; i < count; ++i, entry += Format::entry_size, triplet += 3) {
        Format::decode(entry, triplet);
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
