// SPDX-License-Identifier: MIT
// Palette entries as 32-bit lanes, one at a time: an entry's bytes with its first byte lowest
// (the two bytes of a 2-byte entry in the high bytes of a 16-bit half each, where products of
// the halves reach them and the decoders find them closer to their places in the triplet), and
// a triplet as red | green << 8 | blue << 16. Words move
// whole, at any address, as the compilers of the plug-ins (GCC and Clang) allow; a word's first
// byte is its lowest on every machine, so that a big-endian one swaps them as it loads and stores.
#ifndef ONE_LANE_H
#define ONE_LANE_H

#include <bit>
#include <cstdint>

namespace {

typedef std::uint32_t unaligned_word __attribute__((aligned(1), may_alias));
typedef std::uint16_t unaligned_half_word __attribute__((aligned(1), may_alias));

constexpr bool big_endian = std::endian::native == std::endian::big;

inline std::uint32_t load_word(const unsigned char *at) {
    const std::uint32_t word = *reinterpret_cast<const unaligned_word *>(at);
    return big_endian ? __builtin_bswap32(word) : word;
}
inline void store_word(unsigned char *at, std::uint32_t word) {
    *reinterpret_cast<unaligned_word *>(at) = big_endian ? __builtin_bswap32(word) : word;
}
inline std::uint32_t load_half_word(const unsigned char *at) {
    const std::uint16_t half = *reinterpret_cast<const unaligned_half_word *>(at);
    return big_endian ? __builtin_bswap16(half) : half;
}

// The lane bit where byte `byte` of an entry of `entry_size` bytes starts.
constexpr int lane_bit_of_byte(int entry_size, int byte) { return entry_size == 2 ? 8 + 16 * byte : 8 * byte; }

// One entry's bytes as a lane (reads exactly `EntrySize` bytes).
template <int EntrySize>
std::uint32_t load_entry(const unsigned char *entry) {
    if constexpr (EntrySize == 4) {
        return load_word(entry);
    } else if constexpr (EntrySize == 2) {
        const std::uint32_t half = load_half_word(entry);
        return (half & 0xFF) << 8 | (half & 0xFF00) << 16;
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

// Four triplets (lanes whose top bytes are 0) as three words, 12 bytes exactly.
inline void store_four_triplets(unsigned char *triplets, std::uint32_t first, std::uint32_t second, std::uint32_t third,
                                std::uint32_t fourth) {
    store_word(triplets, first | second << 24);
    store_word(triplets + 4, second >> 8 | third << 16);
    store_word(triplets + 8, third >> 16 | fourth << 8);
}

// Four triplets (12 bytes) as they are, three words.
inline void copy_four_triplets(unsigned char *triplets, const unsigned char *entries) {
    store_word(triplets, load_word(entries));
    store_word(triplets + 4, load_word(entries + 4));
    store_word(triplets + 8, load_word(entries + 8));
}

// Each 16-bit half of a lane times `factor`, keeping the upper 16 bits of each product in the
// half it came from: a scaling and a shift right in one step.
constexpr std::uint32_t upper_products(std::uint32_t lane, std::uint16_t factor) {
    return ((lane & 0xFFFF) * factor >> 16) | ((lane >> 16) * factor & 0xFFFF0000);
}

}  // namespace

#endif
