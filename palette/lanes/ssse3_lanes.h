// SSSE3's byte shuffle on four lanes: the low three bytes of each lane packed into 12 bytes.
#ifndef SSSE3_LANES_H
#define SSSE3_LANES_H

#include <tmmintrin.h>

#include "sse2_lanes.h"

namespace {

// The four triplets in bytes 0 to 11, zeros in 12 to 15.
inline __m128i packed_triplets(__m128i lanes) {
    return _mm_shuffle_epi8(lanes, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
}

// Four triplets in one 16-byte store, which writes 4 bytes more: the caller keeps room for
// them behind the four triplets.
inline void store_four_triplets_and_four(unsigned char *triplets, __m128i lanes) {
    store_sixteen_bytes(triplets, packed_triplets(lanes));
}

// Four packed triplets, exactly 12 bytes.
inline void store_four_packed(unsigned char *triplets, __m128i packed) {
    _mm_storel_epi64(reinterpret_cast<__m128i *>(triplets), packed);
    const int last = _mm_cvtsi128_si32(_mm_srli_si128(packed, 8));
    store_word(triplets + 8, static_cast<std::uint32_t>(last));
}

}  // namespace

#endif
