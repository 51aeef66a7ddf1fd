// SPDX-License-Identifier: MIT
// What the test plug-ins of red, green, blue triplets (and of other entries) share: every command
// answered as the contract asks, the write decoding into a static staging buffer and writing it in one block
// write, so that each breaks only the promise its own code breaks.
#ifndef TRIPLET_PALETTE_H
#define TRIPLET_PALETTE_H

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "process_block.h"

namespace {

unsigned char staging[768];

// The triplets of the write: the entries as they are.
void copy_entries(const process_block &block) {
    std::memcpy(staging, block.data, 3 * static_cast<std::size_t>(block.entry_count));
}

// Answers `block` as a plug-in of `description` and entries of `entry_size` bytes; a write fills
// staging with `decode` and writes it.
template <class Decode>
void serve_palette(process_block *block, const char *description, std::int32_t entry_size, Decode decode) {
    block->error = 0;
    if (block->command == CMD_DESCRIBE) {
        std::strcpy(block->description, description);
    } else if (block->command == CMD_ENTRY_SIZE) {
        block->entry_size = entry_size;
    } else if (block->command == CMD_WRITE_PALETTE) {
        const std::size_t bytes = 3 * static_cast<std::size_t>(block->entry_count);
        decode(*block);
        block->error = std::fwrite(staging, 1, bytes, block->output) != bytes;
    }
}

// The same for 3-byte entries of red, green and blue.
template <class Decode>
void serve_triplet_palette(process_block *block, Decode decode) {
    serve_palette(block, "Red:8 Green:8 Blue:8", 3, decode);
}

// Answers `block` as serve_triplet_palette does with the entries as they are, handing a write's
// staged triplets and their count of bytes to `write`, which answers whether all got through.
template <class Write>
void serve_staged_palette(process_block *block, Write write) {
    if (block->command != CMD_WRITE_PALETTE) {
        serve_triplet_palette(block, copy_entries);
        return;
    }
    block->error = 0;
    copy_entries(*block);
    block->error = !write(*block, 3 * static_cast<std::size_t>(block->entry_count));
}

}  // namespace

#endif
