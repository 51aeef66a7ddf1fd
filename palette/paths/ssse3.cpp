// SPDX-License-Identifier: MIT
// SSSE3: formats that byte_picks.h or nibble_tables.h covers sixteen entries a step, in whole
// 16-byte stores; other decoders (and what is left of a run) four a step, their lanes packed into
// triplets by a byte shuffle and stored in one 16-byte store (at the end of the room, in a
// 12-byte store).
#include "decode_paths.h"
#include "format.h"
#include "lanes/ssse3_lanes.h"

namespace {

// A template, so that the branch a format does not take is not compiled for it.
template <class Format>
void decode_ssse3_with(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    constexpr int size = Format::entry_size;
    std::int32_t i = 0;
    if constexpr (decodes_entries<Format>) {
        if constexpr (picked_chunks_of<Format, 16, 1>().fits) {
            for (; i + 16 <= count; i += 16) {
                store_sixteen_picked_triplets<Format>(triplets + 3 * i, source + size * i);
            }
        } else if constexpr (nibble_decoding_of<Format>.applies) {
            for (; i + 16 <= count; i += 16) {
                store_sixteen_looked_up_triplets<Format>(triplets + 3 * i, source + 2 * i);
            }
        }
        // The 4 bytes past the four triplets stay in the room while two more triplets fit.
        for (; i + 4 <= count && i + 6 <= triplet_room; i += 4) {
            store_four_triplets_and_four(triplets + 3 * i, Format::decode(load_four_entries<size>(source + size * i)).lanes);
        }
        for (; i + 4 <= count; i += 4) {
            store_four_packed(triplets + 3 * i,
                              packed_triplets(Format::decode(load_four_entries<size>(source + size * i)).lanes));
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            copy_sixteen_triplets(triplets + 3 * i, source + 3 * i);
        }
    }
    decode_rest<Format>(source, i, count, triplets);
}

}  // namespace

void decode_ssse3(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    decode_ssse3_with<palette_format>(source, count, triplets);
}
