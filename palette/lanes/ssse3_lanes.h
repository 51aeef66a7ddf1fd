// SPDX-License-Identifier: MIT
// SSSE3's byte shuffle on four lanes: the low three bytes of each lane packed into 12 bytes.
#ifndef SSSE3_LANES_H
#define SSSE3_LANES_H

#include <tmmintrin.h>

#include "analyses/byte_picks.h"
#include "analyses/nibble_tables.h"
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

// A chunk of triplet bytes (nibble_tables.h) from its 16 source bytes.
inline __m128i looked_up_chunk(__m128i source, const nibble_chunk &chunk, __m128i table) {
    const __m128i gathered = _mm_shuffle_epi8(source, load_sixteen_bytes(chunk.gather));
    const __m128i nibbles = _mm_or_si128(_mm_and_si128(gathered, load_sixteen_bytes(chunk.low)),
                                         _mm_and_si128(_mm_srli_epi16(gathered, 4), load_sixteen_bytes(chunk.high)));
    return _mm_shuffle_epi8(table, nibbles);
}

// Sixteen 2-byte entries of a format that nibble_tables.h decodes, as their 48 triplet bytes in
// three 16-byte stores.
template <class Format>
void store_sixteen_looked_up_triplets(unsigned char *triplets, const unsigned char *entries) {
    static constexpr nibble_chunk chunks[3] = {nibble_chunk_of(nibble_decoding_of<Format>, 0),
                                               nibble_chunk_of(nibble_decoding_of<Format>, 1),
                                               nibble_chunk_of(nibble_decoding_of<Format>, 2)};
    const __m128i table = load_sixteen_bytes(nibble_decoding_of<Format>.table);
    for (int chunk = 0; chunk < 3; ++chunk) {
        store_sixteen_bytes(triplets + 16 * chunk,
                            looked_up_chunk(load_sixteen_bytes(entries + chunk_source[chunk]), chunks[chunk], table));
    }
}

// Sixteen entries of a format that byte_picks.h picks, as their 48 triplet bytes in three
// 16-byte stores.
template <class Format>
void store_sixteen_picked_triplets(unsigned char *triplets, const unsigned char *entries) {
    static constexpr auto chunks = picked_chunks_of<Format, 16, 1>();
    for (int chunk = 0; chunk < 3; ++chunk) {
        const __m128i first =
            _mm_shuffle_epi8(load_sixteen_bytes(entries + chunks.window[chunk][0]), load_sixteen_bytes(chunks.gather[0][chunk]));
        const __m128i second =
            _mm_shuffle_epi8(load_sixteen_bytes(entries + chunks.window[chunk][1]), load_sixteen_bytes(chunks.gather[1][chunk]));
        store_sixteen_bytes(triplets + 16 * chunk, _mm_or_si128(first, second));
    }
}

}  // namespace

#endif
