// SPDX-License-Identifier: MIT
// AVX2: formats that byte_picks.h or nibble_tables.h covers thirty-two entries a step, in whole
// 32-byte stores; other decoders (and what is left of a run) eight and four a step, their lanes
// packed into triplets by byte shuffles.
#include "decode_paths.h"
#include "format.h"
#include "lanes/avx2_lanes.h"

namespace {

// A template, so that the branch a format does not take is not compiled for it.
template <class Format>
void decode_avx2_with(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    constexpr int size = Format::entry_size;
    std::int32_t i = 0;
    if constexpr (decodes_entries<Format>) {
        if constexpr (picked_chunks_of<Format, 32, 2>().fits) {
            for (; i + 32 <= count; i += 32) {
                store_thirty_two_picked_triplets<Format>(triplets + 3 * i, source + size * i);
            }
        } else if constexpr (nibble_decoding_of<Format>.applies) {
            for (; i + 32 <= count; i += 32) {
                store_thirty_two_looked_up_triplets<Format>(triplets + 3 * i, source + 2 * i);
            }
        }
        // The 4 bytes past the eight triplets stay in the room while two more triplets fit.
        for (; i + 8 <= count && i + 10 <= triplet_room; i += 8) {
            store_eight_triplets_and_four(triplets + 3 * i, Format::decode(load_eight_entries<size>(source + size * i)));
        }
        for (; i + 4 <= count && i + 6 <= triplet_room; i += 4) {
            store_four_triplets_and_four(triplets + 3 * i, Format::decode(load_four_entries<size>(source + size * i)).lanes);
        }
        for (; i + 4 <= count; i += 4) {
            store_four_packed(triplets + 3 * i,
                              packed_triplets(Format::decode(load_four_entries<size>(source + size * i)).lanes));
        }
    } else {
        for (; i + 32 <= count; i += 32) {
            copy_thirty_two_triplets(triplets + 3 * i, source + 3 * i);
        }
        for (; i + 16 <= count; i += 16) {
            copy_sixteen_triplets(triplets + 3 * i, source + 3 * i);
        }
    }
    decode_rest<Format>(source, i, count, triplets);
}

}  // namespace

void decode_avx2(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    decode_avx2_with<palette_format>(source, count, triplets);
}
