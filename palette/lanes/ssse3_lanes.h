// SSSE3's byte shuffle on four lanes: the low three bytes of each lane packed into 12 bytes.
#ifndef SSSE3_LANES_H
#define SSSE3_LANES_H

#include <tmmintrin.h>

#include "nibble_tables.h"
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

// The four triplets whose nibbles `spread` holds (entry k's nibble n at byte 4k + n), looked up
// in the format's table, in bytes 0 to 11.
template <class Format>
__m128i looked_up_triplets(__m128i spread) {
    static constexpr nibble_order order = triplet_nibbles(nibble_decoding_of<Format>);
    static constexpr auto &table = nibble_decoding_of<Format>.table;
    const __m128i nibbles = _mm_shuffle_epi8(spread, _mm_load_si128(reinterpret_cast<const __m128i *>(order.byte)));
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(table)), nibbles);
}

// Eight 2-byte entries of a format that nibble_tables.h decodes, as their triplets in two
// 16-byte stores, which write 4 bytes more: the caller keeps room for them.
template <class Format>
void store_eight_looked_up_triplets_and_four(unsigned char *triplets, const unsigned char *entries) {
    const __m128i words = load_sixteen_bytes(entries);
    const __m128i low_nibbles = _mm_set1_epi8(0x0F);
    const __m128i low = _mm_and_si128(words, low_nibbles);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(words, 4), low_nibbles);
    store_sixteen_bytes(triplets, looked_up_triplets<Format>(_mm_unpacklo_epi8(low, high)));
    store_sixteen_bytes(triplets + 12, looked_up_triplets<Format>(_mm_unpackhi_epi8(low, high)));
}

}  // namespace

#endif
