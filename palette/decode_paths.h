// SPDX-License-Identifier: MIT
// The ways the palette frame decodes a run of entries into `staging`, one per instruction set.
// Each path file compiles the member's format (format.h) with its own instruction set, and all
// paths give the same bytes. A path decodes count entries (0 to 256) from exactly the count *
// entry size bytes at `source` into the 3 * count bytes at `triplets`, which has room for
// `triplet_room` triplets: wide stores may write a few bytes more, as long as they stay in that
// room (those bytes are never written out).
#ifndef DECODE_PATHS_H
#define DECODE_PATHS_H

#include <cstdint>

#include "lanes/one_lane.h"

constexpr std::int32_t triplet_room = 256;

using decode_function = void (*)(const unsigned char *source, std::int32_t count, unsigned char *triplets);

// One function a row of the decode path table (processors/PROCESSOR/decode_paths.def), each to be
// called only on a processor that runs it; decode_plain runs on any.
#define DECODE_PATH(name) void decode_##name(const unsigned char *source, std::int32_t count, unsigned char *triplets);
#include "decode_paths.def"
#undef DECODE_PATH

// The path to take on this processor (or the one a test build pins).
decode_function chosen_decode_path();

namespace {

// A format with a decoder; one without has 3-byte entries that are triplets as they are.
template <class Format>
concept decodes_entries = requires(std::uint32_t entry) {
    Format::decode(entry);
};

template <class Format>
std::uint32_t decoded(std::uint32_t entry) {
    if constexpr (decodes_entries<Format>) {
        return Format::decode(entry);
    } else {
        static_assert(Format::entry_size == 3, "only 3-byte entries can be triplets as they are");
        return entry;
    }
}

// Entries `from` to `count`, one at a time: the end of every path.
template <class Format>
void decode_rest(const unsigned char *source, std::int32_t from, std::int32_t count, unsigned char *triplets) {
    for (std::int32_t i = from; i < count; ++i) {
        store_triplet(triplets + 3 * i, decoded<Format>(load_entry<Format::entry_size>(source + Format::entry_size * i)));
    }
}

}  // namespace

#endif
