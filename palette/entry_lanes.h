// Palette entries as 32-bit lanes: an entry's bytes with its first byte lowest (the two bytes
// of a 2-byte entry in a 16-bit half each, where the decoders find them closer to their places
// in the triplet), and a triplet as red | green << 8 | blue << 16. Decoders are written once
// over a lane type and run on one entry at a time (std::uint32_t) or, where the target
// guarantees SSE2, on four at a time.
#ifndef ENTRY_LANES_H
#define ENTRY_LANES_H

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#define ENTRY_LANES_SSE2 1
#endif

namespace {

// One entry's bytes as a lane (reads exactly `EntrySize` bytes).
template <int EntrySize>
std::uint32_t load_entry(const unsigned char *entry) {
    if constexpr (EntrySize == 2) {
        return entry[0] | static_cast<std::uint32_t>(entry[1]) << 16;
    } else {
        std::uint32_t lane = 0;
        for (int byte = EntrySize - 1; byte >= 0; --byte) {
            lane = lane << 8 | entry[byte];
        }
        return lane;
    }
}

inline void store_triplet(unsigned char *triplet, std::uint32_t lane) {
    triplet[0] = static_cast<unsigned char>(lane);
    triplet[1] = static_cast<unsigned char>(lane >> 8);
    triplet[2] = static_cast<unsigned char>(lane >> 16);
}

// Each 16-bit half of a lane times `factor`, keeping the upper 16 bits of each product in the
// half it came from: a scaling and a shift right in one step.
inline std::uint32_t upper_products(std::uint32_t lane, std::uint16_t factor) {
    return ((lane & 0xFFFF) * factor >> 16) | ((lane >> 16) * factor & 0xFFFF0000);
}

#ifdef ENTRY_LANES_SSE2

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

// Four entries as lanes; reads exactly their 4 * EntrySize bytes.
template <int EntrySize>
four_lanes load_four_entries(const unsigned char *entries) {
    static_assert(EntrySize == 2 || EntrySize == 4, "decoded entries of 2 or 4 bytes");
    if constexpr (EntrySize == 4) {
        return {_mm_loadu_si128(reinterpret_cast<const __m128i *>(entries))};
    } else {
        const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(entries));
        return {_mm_unpacklo_epi8(words, _mm_setzero_si128())};
    }
}

// Four triplets, 12 bytes, as two overlapping 8-byte stores of two triplets each; writes 14:
// the caller keeps 2 bytes of room behind them.
inline void store_four_triplets(unsigned char *triplets, four_lanes lanes) {
    // Each 64-bit half becomes two triplets side by side in its low 6 bytes.
    const __m128i pairs =
        _mm_or_si128(_mm_and_si128(lanes.lanes, bytes_mask(0xFFFFFF, 0xFFFFFF)),
                     _mm_and_si128(_mm_srli_epi64(lanes.lanes, 8), bytes_mask(0xFFFFFF000000, 0xFFFFFF000000)));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(triplets), pairs);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(triplets + 6), _mm_unpackhi_epi64(pairs, pairs));
}

// Sixteen triplets (48 bytes) as they are.
inline void copy_sixteen_triplets(unsigned char *triplets, const unsigned char *entries) {
    for (int offset = 0; offset < 48; offset += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(triplets + offset),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(entries + offset)));
    }
}

#endif

}  // namespace

#endif
