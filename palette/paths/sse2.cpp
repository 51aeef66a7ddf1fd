// SPDX-License-Identifier: MIT
// SSE2: four entries a step; without a byte shuffle, the four triplets are stored as two
// overlapping 8-byte stores of two triplets each.
#include "decode_paths.h"
#include "format.h"
#include "lanes/sse2_lanes.h"

namespace {

// Writes 14 bytes: the caller keeps 2 bytes of room behind the four triplets.
inline void store_four_triplets_and_two(unsigned char *triplets, four_lanes lanes) {
    // Each 64-bit half becomes two triplets side by side in its low 6 bytes.
    const __m128i pairs = _mm_or_si128(_mm_and_si128(lanes.lanes, bytes_mask(0xFFFFFF, 0xFFFFFF)),
                                       _mm_and_si128(_mm_srli_epi64(lanes.lanes, 8), bytes_mask(0xFFFFFF000000, 0xFFFFFF000000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(triplets), pairs);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(triplets + 6), _mm_unpackhi_epi64(pairs, pairs));
}

// A template, so that the branch a format does not take is not compiled for it.
template <class Format>
void decode_sse2_with(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    constexpr int size = Format::entry_size;
    std::int32_t i = 0;
    if constexpr (decodes_entries<Format>) {
        // The 2 bytes past the four triplets stay in the room while one more triplet fits.
        for (; i + 4 <= count && i + 5 <= triplet_room; i += 4) {
            store_four_triplets_and_two(triplets + 3 * i, Format::decode(load_four_entries<size>(source + size * i)));
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            copy_sixteen_triplets(triplets + 3 * i, source + 3 * i);
        }
    }
    decode_rest<Format>(source, i, count, triplets);
}

}  // namespace

void decode_sse2(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    decode_sse2_with<palette_format>(source, count, triplets);
}
