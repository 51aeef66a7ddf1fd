// 2-byte formats whose every component is one 16-entry table's value at one nibble of the
// entry. A byte shuffle is such a table lookup for sixteen bytes at once, so the shuffling paths
// decode these formats with a few byte operations instead of the decoder's lane arithmetic. The
// compiler derives the nibbles and the table from the decoder and checks them on every word.
#ifndef NIBBLE_TABLES_H
#define NIBBLE_TABLES_H

#include <cstdint>

#include "decode_paths.h"

namespace {

struct nibble_decoding {
    bool applies = false;
    // Per component (red, green, blue): 0 and 1 are the first byte's low and high nibble, 2 and 3
    // the second byte's.
    int nibble_of[3] = {};
    unsigned char table[16] = {};
};

// An entry's lane (lanes/one_lane.h) with `value` as nibble `nibble` and the others 0.
constexpr std::uint32_t lane_with_nibble(int nibble, std::uint32_t value) {
    constexpr int shifts[4] = {8, 12, 24, 28};
    return value << shifts[nibble];
}

constexpr std::uint32_t component(std::uint32_t triplet, int which) { return triplet >> (8 * which) & 0xFF; }

// The first nibble that changes component `which` when it is alone in the entry (0 if none does).
template <class Format>
constexpr int nibble_changing(int which) {
    for (int nibble = 0; nibble < 4; ++nibble) {
        for (std::uint32_t value = 1; value < 16; ++value) {
            if (component(Format::decode(lane_with_nibble(nibble, value)), which) != component(Format::decode(0), which)) {
                return nibble;
            }
        }
    }
    return 0;
}

template <class Format>
constexpr nibble_decoding nibble_decoding_from_decoder() {
    nibble_decoding decoding{};
    if constexpr (decodes_entries<Format> && Format::entry_size == 2) {
        for (int which = 0; which < 3; ++which) {
            decoding.nibble_of[which] = nibble_changing<Format>(which);
        }
        for (std::uint32_t value = 0; value < 16; ++value) {
            const std::uint32_t red = Format::decode(lane_with_nibble(decoding.nibble_of[0], value));
            decoding.table[value] = static_cast<unsigned char>(component(red, 0));
            for (int which = 1; which < 3; ++which) {
                const std::uint32_t alone = Format::decode(lane_with_nibble(decoding.nibble_of[which], value));
                if (component(alone, which) != decoding.table[value]) {
                    return decoding;
                }
            }
        }
        for (std::uint32_t word = 0; word < 0x10000; ++word) {
            const std::uint32_t lane = (word & 0xFF) << 8 | (word >> 8) << 24;
            const std::uint32_t nibbles[4] = {word & 0xF, word >> 4 & 0xF, word >> 8 & 0xF, word >> 12};
            const std::uint32_t triplet = Format::decode(lane);
            for (int which = 0; which < 3; ++which) {
                if (component(triplet, which) != decoding.table[nibbles[decoding.nibble_of[which]]]) {
                    return decoding;
                }
            }
        }
        decoding.applies = true;
    }
    return decoding;
}

template <class Format>
constexpr nibble_decoding nibble_decoding_of = nibble_decoding_from_decoder<Format>();

// The byte shuffle that takes four entries' nibbles, entry k's nibble n at byte 4k + n, to the
// nibbles of their four triplets in bytes 0 to 11 (12 to 15 become 0).
struct nibble_order {
    alignas(16) signed char byte[16];
};

constexpr nibble_order triplet_nibbles(const nibble_decoding &decoding) {
    nibble_order order{};
    for (int entry = 0; entry < 4; ++entry) {
        for (int which = 0; which < 3; ++which) {
            order.byte[3 * entry + which] = static_cast<signed char>(4 * entry + decoding.nibble_of[which]);
        }
    }
    for (int unused = 12; unused < 16; ++unused) {
        order.byte[unused] = -1;
    }
    return order;
}

}  // namespace

#endif
