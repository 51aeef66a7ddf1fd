// SPDX-License-Identifier: MIT
// NEON: eight entries a step, as two sets of four lanes, their triplets stored interleaved in
// one store; formats that only pick bytes (byte_picks.h) load their entries' bytes apart in one
// load and store three of them; 3-byte triplets copied sixteen a step. Where the compiler's own
// vectorisation of the plain path moves bytes better (neon_moves_bytes), picks and copies are the
// plain path's.
#include "analyses/byte_picks.h"
#include "decode_paths.h"
#include "format.h"
#include "lanes/neon_lanes.h"
#include "processor_features.h"

namespace {

// Eight entries of 2 or 4 bytes, each byte of an entry into a vector of its own, and the three
// that the triplets are, interleaved.
template <class Format>
void store_eight_picked_triplets(unsigned char *triplets, const unsigned char *entries) {
    constexpr byte_picks picks = byte_picks_of<Format>;
    uint8x8x3_t components;
    if constexpr (Format::entry_size == 4) {
        const uint8x8x4_t bytes = vld4_u8(entries);
        components = {{bytes.val[picks.source_byte[0]], bytes.val[picks.source_byte[1]], bytes.val[picks.source_byte[2]]}};
    } else {
        const uint8x8x2_t bytes = vld2_u8(entries);
        components = {{bytes.val[picks.source_byte[0]], bytes.val[picks.source_byte[1]], bytes.val[picks.source_byte[2]]}};
    }
    vst3_u8(triplets, components);
}

// A template, so that the branch a format does not take is not compiled for it.
template <class Format>
void decode_neon_with(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    constexpr int size = Format::entry_size;
    std::int32_t i = 0;
    if constexpr (!neon_moves_bytes && (byte_picks_of<Format>.applies || !decodes_entries<Format>)) {
        decode_plain(source, count, triplets);
        return;
    } else if constexpr (byte_picks_of<Format>.applies && (size == 2 || size == 4)) {
        for (; i + 8 <= count; i += 8) {
            store_eight_picked_triplets<Format>(triplets + 3 * i, source + size * i);
        }
    } else if constexpr (decodes_entries<Format>) {
        for (; i + 8 <= count; i += 8) {
            store_eight_triplets(triplets + 3 * i, Format::decode(load_four_entries<size>(source + size * i)),
                                 Format::decode(load_four_entries<size>(source + size * (i + 4))));
        }
    } else {
        for (; i + 16 <= count; i += 16) {
            copy_sixteen_triplets(triplets + 3 * i, source + 3 * i);
        }
    }
    decode_rest<Format>(source, i, count, triplets);
}

}  // namespace

void decode_neon(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    decode_neon_with<palette_format>(source, count, triplets);
}
