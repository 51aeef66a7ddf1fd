// SPDX-License-Identifier: MIT
// Formats whose every component is one byte of the entry as it is: the decoder only moves whole
// bytes. The shuffling paths make their triplets straight from the source by byte shuffles,
// whole 16-byte chunks at a time, instead of decoding lanes and packing them. The compiler finds
// the bytes by running the decoder on a traced lane.
#ifndef BYTE_PICKS_H
#define BYTE_PICKS_H

#include <cstdint>

#include "decode_paths.h"
#include "traced_lane.h"

namespace {

// Whether lane bits `first` to `first + 7` are exactly entry bits `from` to `from + 7`.
constexpr bool is_byte(const traced_lane &lane, int first, int from) {
    for (int bit = 0; bit < 8; ++bit) {
        if (lane.from[first + bit] != std::uint32_t{1} << (from + bit)) {
            return false;
        }
    }
    return true;
}

struct byte_picks {
    bool applies = false;
    int source_byte[3] = {};  // per component (red, green, blue): the entry byte it is
};

template <class Format>
constexpr byte_picks byte_picks_from_decoder() {
    byte_picks picks{};
    if constexpr (decodes_entries<Format>) {
        const traced_lane triplet = Format::decode(traced_entry());
        if (!triplet.moved_only) {
            return picks;
        }
        for (int which = 0; which < 3; ++which) {
            int byte = 0;
            while (byte < Format::entry_size && !is_byte(triplet, 8 * which, lane_bit_of_byte(Format::entry_size, byte))) {
                ++byte;
            }
            if (byte == Format::entry_size) {
                return picks;
            }
            picks.source_byte[which] = byte;
        }
        if (depends_on(triplet, 24, 8) != 0) {
            return picks;
        }
        picks.applies = true;
    }
    return picks;
}

template <class Format>
constexpr byte_picks byte_picks_of = byte_picks_from_decoder<Format>();

// The source byte that triplet byte `triplet_byte` of a run is.
template <class Format>
constexpr int picked_source_byte(int triplet_byte) {
    return Format::entry_size * (triplet_byte / 3) + byte_picks_of<Format>.source_byte[triplet_byte % 3];
}

// How the 16-byte chunks of triplet bytes that `Entries` entries make are shuffled from their
// source. `PairedChunks` chunks (1, or 2 for the halves of a 32-byte register) come from two
// loads of 16 * `PairedChunks` bytes, at `window[pair][0]` and `window[pair][1]`; the n-th chunk
// of a pair takes the n-th 16 bytes of each. `gather[0][k]` takes the bytes of the first load
// to the places of chunk k, `gather[1][k]` those of the second (-1 elsewhere). `fits` tells
// whether the format is picked and every place found its byte in a load inside the source.
template <int Chunks, int PairedChunks>
struct picked_chunks {
    bool fits = false;
    int window[Chunks / PairedChunks][2] = {};
    signed char gather[2][Chunks][16] = {};
};

template <class Format, int Entries, int PairedChunks>
constexpr picked_chunks<Entries * 3 / 16, PairedChunks> picked_chunks_of() {
    constexpr int chunks = Entries * 3 / 16;
    constexpr int window_bytes = 16 * PairedChunks;
    constexpr int last_window = Entries * Format::entry_size - window_bytes;
    picked_chunks<chunks, PairedChunks> made{};
    if (!byte_picks_of<Format>.applies) {
        return made;
    }
    for (int pair = 0; pair < chunks / PairedChunks; ++pair) {
        const int first_chunk = PairedChunks * pair;
        const int last_chunk = first_chunk + PairedChunks - 1;
        // The first window starts at the lowest byte that the pair needs, the second ends at the
        // highest.
        int lowest = picked_source_byte<Format>(16 * first_chunk);
        int highest = lowest;
        for (int byte = 16 * first_chunk; byte < 16 * (last_chunk + 1); ++byte) {
            lowest = lowest < picked_source_byte<Format>(byte) ? lowest : picked_source_byte<Format>(byte);
            highest = highest > picked_source_byte<Format>(byte) ? highest : picked_source_byte<Format>(byte);
        }
        const int first = lowest > last_window ? last_window : lowest;
        const int second = highest - window_bytes + 1 < 0 ? 0 : highest - window_bytes + 1;
        made.window[pair][0] = first;
        made.window[pair][1] = second;
        for (int chunk = first_chunk; chunk <= last_chunk; ++chunk) {
            const int half = 16 * (chunk - first_chunk);
            for (int place = 0; place < 16; ++place) {
                const int byte = picked_source_byte<Format>(16 * chunk + place) - half;
                signed char &from_first = made.gather[0][chunk][place];
                signed char &from_second = made.gather[1][chunk][place];
                from_first = byte >= first && byte < first + 16 ? static_cast<signed char>(byte - first) : -1;
                from_second =
                    from_first < 0 && byte >= second && byte < second + 16 ? static_cast<signed char>(byte - second) : -1;
                if (from_first < 0 && from_second < 0) {
                    return made;
                }
            }
        }
    }
    made.fits = true;
    return made;
}

}  // namespace

#endif
