// SPDX-License-Identifier: MIT
// Four entries as the four 32-bit lanes of an SSE2 register, with the operations the decoders
// use (the lane layout of one_lane.h).
#ifndef SSE2_LANES_H
#define SSE2_LANES_H

#include <emmintrin.h>

#include <cstdint>

namespace {

struct four_lanes {
    __m128i lanes;
};

inline four_lanes operator&(four_lanes a, std::uint32_t mask) {
    return {_mm_and_si128(a.lanes, _mm_set1_epi32(static_cast<int>(mask)))};
}
inline four_lanes operator|(four_lanes a, four_lanes b) { return {_mm_or_si128(a.lanes, b.lanes)}; }
// Each 16-bit half times `factor`, keeping the low 16 bits of each product: the lane's own
// product, as one lane computes it, while the low half's product stays below 1 << 16.
inline four_lanes operator*(four_lanes a, std::uint16_t factor) {
    return {_mm_mullo_epi16(a.lanes, _mm_set1_epi16(static_cast<short>(factor)))};
}
inline four_lanes upper_products(four_lanes a, std::uint16_t factor) {
    return {_mm_mulhi_epu16(a.lanes, _mm_set1_epi16(static_cast<short>(factor)))};
}
inline four_lanes operator<<(four_lanes a, int bits) { return {_mm_sll_epi32(a.lanes, _mm_cvtsi32_si128(bits))}; }
inline four_lanes operator>>(four_lanes a, int bits) { return {_mm_srl_epi32(a.lanes, _mm_cvtsi32_si128(bits))}; }

inline __m128i bytes_mask(std::uint64_t high, std::uint64_t low) {
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// 16 bytes as they are, at any address: entries for copies, or a shuffle's constants.
inline __m128i load_sixteen_bytes(const void *at) { return _mm_loadu_si128(static_cast<const __m128i *>(at)); }
inline void store_sixteen_bytes(unsigned char *at, __m128i bytes) { _mm_storeu_si128(reinterpret_cast<__m128i *>(at), bytes); }

// Four entries as lanes; reads exactly their 4 * EntrySize bytes.
template <int EntrySize>
four_lanes load_four_entries(const unsigned char *entries) {
    static_assert(EntrySize == 2 || EntrySize == 4, "decoded entries of 2 or 4 bytes");
    if constexpr (EntrySize == 4) {
        return {load_sixteen_bytes(entries)};
    } else {
        const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(entries));
        return {_mm_unpacklo_epi8(_mm_setzero_si128(), words)};
    }
}

// Sixteen triplets (48 bytes) as they are.
inline void copy_sixteen_triplets(unsigned char *triplets, const unsigned char *entries) {
    for (int offset = 0; offset < 48; offset += 16) {
        store_sixteen_bytes(triplets + offset, load_sixteen_bytes(entries + offset));
    }
}

}  // namespace

#endif
