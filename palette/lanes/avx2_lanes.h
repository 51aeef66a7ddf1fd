// SPDX-License-Identifier: MIT
// Eight entries as the eight 32-bit lanes of an AVX2 register, with the operations the decoders
// use (the lane layout of one_lane.h), and their packing into triplets.
#ifndef AVX2_LANES_H
#define AVX2_LANES_H

#include <immintrin.h>

#include <cstdint>

#include "ssse3_lanes.h"

namespace {

struct eight_lanes {
    __m256i lanes;
};

inline eight_lanes operator&(eight_lanes a, std::uint32_t mask) {
    return {_mm256_and_si256(a.lanes, _mm256_set1_epi32(static_cast<int>(mask)))};
}
inline eight_lanes operator|(eight_lanes a, eight_lanes b) { return {_mm256_or_si256(a.lanes, b.lanes)}; }
inline eight_lanes operator*(eight_lanes a, std::uint16_t factor) {
    return {_mm256_mullo_epi16(a.lanes, _mm256_set1_epi16(static_cast<short>(factor)))};
}
inline eight_lanes upper_products(eight_lanes a, std::uint16_t factor) {
    return {_mm256_mulhi_epu16(a.lanes, _mm256_set1_epi16(static_cast<short>(factor)))};
}
inline eight_lanes operator<<(eight_lanes a, int bits) { return {_mm256_sll_epi32(a.lanes, _mm_cvtsi32_si128(bits))}; }
inline eight_lanes operator>>(eight_lanes a, int bits) { return {_mm256_srl_epi32(a.lanes, _mm_cvtsi32_si128(bits))}; }

// 32 bytes as they are, at any address.
inline __m256i load_thirty_two_bytes(const void *at) { return _mm256_loadu_si256(static_cast<const __m256i *>(at)); }

// Eight entries as lanes; reads exactly their 8 * EntrySize bytes.
template <int EntrySize>
eight_lanes load_eight_entries(const unsigned char *entries) {
    static_assert(EntrySize == 2 || EntrySize == 4, "decoded entries of 2 or 4 bytes");
    if constexpr (EntrySize == 4) {
        return {load_thirty_two_bytes(entries)};
    } else {
        return {_mm256_slli_epi16(_mm256_cvtepu8_epi16(load_sixteen_bytes(entries)), 8)};
    }
}

// Thirty-two entries of a format that byte_picks.h picks, as their 96 triplet bytes in three
// 32-byte stores.
template <class Format>
void store_thirty_two_picked_triplets(unsigned char *triplets, const unsigned char *entries) {
    static constexpr auto chunks = picked_chunks_of<Format, 32, 2>();
    for (int pair = 0; pair < 3; ++pair) {
        const __m256i first = _mm256_shuffle_epi8(load_thirty_two_bytes(entries + chunks.window[pair][0]),
                                                  load_thirty_two_bytes(chunks.gather[0][2 * pair]));
        const __m256i second = _mm256_shuffle_epi8(load_thirty_two_bytes(entries + chunks.window[pair][1]),
                                                   load_thirty_two_bytes(chunks.gather[1][2 * pair]));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(triplets + 32 * pair), _mm256_or_si256(first, second));
    }
}

// Thirty-two 2-byte entries of a format that nibble_tables.h decodes, as their 96 triplet bytes
// in three 32-byte stores.
template <class Format>
void store_thirty_two_looked_up_triplets(unsigned char *triplets, const unsigned char *entries) {
    static constexpr nibble_chunk_pair pairs[3] = {nibble_chunks(nibble_decoding_of<Format>, 0),
                                                   nibble_chunks(nibble_decoding_of<Format>, 2),
                                                   nibble_chunks(nibble_decoding_of<Format>, 4)};
    const __m256i table = _mm256_broadcastsi128_si256(load_sixteen_bytes(nibble_decoding_of<Format>.table));
    for (const nibble_chunk_pair &pair : pairs) {
        const __m256i source = _mm256_inserti128_si256(_mm256_castsi128_si256(load_sixteen_bytes(entries + pair.source[0])),
                                                       load_sixteen_bytes(entries + pair.source[1]), 1);
        const __m256i gathered = _mm256_shuffle_epi8(source, load_thirty_two_bytes(pair.gather));
        const __m256i nibbles =
            _mm256_or_si256(_mm256_and_si256(gathered, load_thirty_two_bytes(pair.low)),
                            _mm256_and_si256(_mm256_srli_epi16(gathered, 4), load_thirty_two_bytes(pair.high)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(triplets), _mm256_shuffle_epi8(table, nibbles));
        triplets += 32;
    }
}

// Eight triplets in two 16-byte stores (one 32-byte store would often cross a cache line and
// costs more), which write 4 bytes more: the caller keeps room for them behind the triplets.
inline void store_eight_triplets_and_four(unsigned char *triplets, eight_lanes lanes) {
    // Each 128-bit half packs its four triplets into its low 12 bytes.
    const __m256i order = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12,
                                           13, 14, -1, -1, -1, -1);
    const __m256i halves = _mm256_shuffle_epi8(lanes.lanes, order);
    store_sixteen_bytes(triplets, _mm256_castsi256_si128(halves));
    store_sixteen_bytes(triplets + 12, _mm256_extracti128_si256(halves, 1));
}

// Thirty-two triplets (96 bytes) as they are.
inline void copy_thirty_two_triplets(unsigned char *triplets, const unsigned char *entries) {
    for (int offset = 0; offset < 96; offset += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(triplets + offset), load_thirty_two_bytes(entries + offset));
    }
}

}  // namespace

#endif
