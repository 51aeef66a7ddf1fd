// SPDX-License-Identifier: MIT
// 2-byte formats whose every component is one 16-entry table's value at one nibble of the
// entry. A byte shuffle is such a table lookup for sixteen bytes at once, so the shuffling paths
// decode these formats with a few byte operations instead of the decoder's lane arithmetic, and
// make whole 16-byte chunks of triplets at a time. The compiler derives the nibbles from the
// decoder run on a traced lane, and the table from the decoder itself.
#ifndef NIBBLE_TABLES_H
#define NIBBLE_TABLES_H

#include <cstdint>

#include "decode_paths.h"
#include "traced_lane.h"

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
    return value << (lane_bit_of_byte(2, nibble / 2) + 4 * (nibble % 2));
}

constexpr std::uint32_t component(std::uint32_t triplet, int which) { return triplet >> (8 * which) & 0xFF; }

template <class Format>
constexpr nibble_decoding nibble_decoding_from_decoder() {
    nibble_decoding decoding{};
    if constexpr (decodes_entries<Format> && Format::entry_size == 2) {
        // Each component must depend on the bits of one nibble alone; then the sixteen values
        // of that nibble give all of it.
        const traced_lane triplet = Format::decode(traced_entry());
        for (int which = 0; which < 3; ++which) {
            const std::uint32_t bits = depends_on(triplet, 8 * which, 8);
            int nibble = 0;
            while (nibble < 4 && (bits & ~lane_with_nibble(nibble, 0xF)) != 0) {
                ++nibble;
            }
            if (nibble == 4) {
                return decoding;
            }
            decoding.nibble_of[which] = nibble;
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
        decoding.applies = true;
    }
    return decoding;
}

template <class Format>
constexpr nibble_decoding nibble_decoding_of = nibble_decoding_from_decoder<Format>();

// Sixteen entries (32 source bytes) make 48 triplet bytes: three chunks of 16. The six entries
// that a chunk needs lie in 12 source bytes, so each chunk is made from the 16 source bytes at
// `chunk_source[chunk]`, all of them inside the 32.
constexpr int chunk_source[3] = {0, 8, 16};

// How a chunk is made from its 16 source bytes: `gather` takes each place's source byte to it,
// which keeps the nibble its mask names, the low one (`low`) or the high one shifted down
// (`high`); the table then gives the place its value.
struct nibble_chunk {
    signed char gather[16];
    unsigned char low[16];
    unsigned char high[16];
};

constexpr nibble_chunk nibble_chunk_of(const nibble_decoding &decoding, int chunk) {
    nibble_chunk made{};
    for (int place = 0; place < 16; ++place) {
        const int triplet_byte = 16 * chunk + place;
        const int nibble = decoding.nibble_of[triplet_byte % 3];
        made.gather[place] = static_cast<signed char>(2 * (triplet_byte / 3) + nibble / 2 - chunk_source[chunk]);
        (nibble % 2 == 0 ? made.low : made.high)[place] = 0x0F;
    }
    return made;
}

// Two chunks in the halves of a 32-byte register, and the offsets of their source bytes among the
// 64 of thirty-two entries.
struct nibble_chunk_pair {
    signed char gather[32];
    unsigned char low[32];
    unsigned char high[32];
    int source[2];
};

constexpr nibble_chunk_pair nibble_chunks(const nibble_decoding &decoding, int first_chunk) {
    nibble_chunk_pair pair{};
    for (int half = 0; half < 2; ++half) {
        const int chunk = first_chunk + half;
        const nibble_chunk made = nibble_chunk_of(decoding, chunk % 3);
        for (int place = 0; place < 16; ++place) {
            pair.gather[16 * half + place] = made.gather[place];
            pair.low[16 * half + place] = made.low[place];
            pair.high[16 * half + place] = made.high[place];
        }
        pair.source[half] = 32 * (chunk / 3) + chunk_source[chunk % 3];
    }
    return pair;
}

}  // namespace

#endif
