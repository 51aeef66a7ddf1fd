// SPDX-License-Identifier: MIT
// Any processor: four entries a step, their triplets stored as three whole words (or, where the
// entries are triplets already, copied as three words).
#include "analyses/traced_lane.h"
#include "decode_paths.h"
#include "format.h"

namespace {

// Whether each bit of a 2-byte entry's triplet depends on one of its bytes alone, so that the
// triplet is what its first byte alone gives or'ed with what its second byte alone gives.
template <class Format>
constexpr bool decodes_bytes_apart() {
    if constexpr (!decodes_entries<Format> || Format::entry_size != 2) {
        return false;
    } else {
        const traced_lane triplet = Format::decode(traced_entry());
        const std::uint32_t first_byte = std::uint32_t{0xFF} << lane_bit_of_byte(2, 0);
        const std::uint32_t second_byte = std::uint32_t{0xFF} << lane_bit_of_byte(2, 1);
        for (int bit = 0; bit < 32; ++bit) {
            if ((triplet.from[bit] & first_byte) != 0 && (triplet.from[bit] & second_byte) != 0) {
                return false;
            }
        }
        return true;
    }
}

// Such a format is decoded from a table for each byte, made by the compiler from the decoder.
struct byte_tables {
    std::uint32_t first[256];
    std::uint32_t second[256];
};

template <class Format>
constexpr byte_tables tables_of() {
    byte_tables tables{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        tables.first[byte] = Format::decode(byte << lane_bit_of_byte(2, 0));
        tables.second[byte] = Format::decode(byte << lane_bit_of_byte(2, 1));
    }
    return tables;
}

// A template, so that the branch a format does not take is not compiled for it.
template <class Format>
void decode_plain_with(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    constexpr int size = Format::entry_size;
    std::int32_t i = 0;
    if constexpr (decodes_bytes_apart<Format>()) {
        static constexpr byte_tables tables = tables_of<Format>();
        const auto triplet_at = [](const unsigned char *entry) { return tables.first[entry[0]] | tables.second[entry[1]]; };
        for (; i + 4 <= count; i += 4) {
            const unsigned char *entries = source + 2 * i;
            store_four_triplets(triplets + 3 * i, triplet_at(entries), triplet_at(entries + 2), triplet_at(entries + 4),
                                triplet_at(entries + 6));
        }
    } else if constexpr (decodes_entries<Format>) {
        for (; i + 4 <= count; i += 4) {
            const unsigned char *entries = source + size * i;
            store_four_triplets(
                triplets + 3 * i, Format::decode(load_entry<size>(entries)), Format::decode(load_entry<size>(entries + size)),
                Format::decode(load_entry<size>(entries + 2 * size)), Format::decode(load_entry<size>(entries + 3 * size)));
        }
    } else {
        for (; i + 4 <= count; i += 4) {
            copy_four_triplets(triplets + 3 * i, source + 3 * i);
        }
    }
    decode_rest<Format>(source, i, count, triplets);
}

}  // namespace

void decode_plain(const unsigned char *__restrict source, std::int32_t count, unsigned char *__restrict triplets) {
    decode_plain_with<palette_format>(source, count, triplets);
}
