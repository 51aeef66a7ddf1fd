// Plain decoders written from the format descriptions, to check the plug-ins against.
#ifndef PALETTE_REFERENCE_H
#define PALETTE_REFERENCE_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

inline unsigned char scale_3_bits(unsigned v) {
    return static_cast<unsigned char>(static_cast<std::int16_t>(255.0 * v / 7.0));
}

// The triplets of `count` entries at `source` in the format of the plug-in called `name`.
inline std::vector<unsigned char> reference_triplets(std::string_view name, const unsigned char *source,
                                                     std::size_t count) {
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i < count; ++i) {
        if (name == "colormap_alpha32") {
            const unsigned char *entry = source + 4 * i;
            out.insert(out.end(), {entry[1], entry[2], entry[3]});
        } else if (name == "colormap_triple24") {
            const unsigned char *entry = source + 3 * i;
            out.insert(out.end(), {entry[0], entry[1], entry[2]});
        } else {
            const unsigned word = source[2 * i] * 256u + source[2 * i + 1];
            if (name == "colormap_word12") {
                out.insert(out.end(), {static_cast<unsigned char>(((word >> 8) & 15) * 16),
                                       static_cast<unsigned char>(((word >> 4) & 15) * 16),
                                       static_cast<unsigned char>((word & 15) * 16)});
            } else {
                out.insert(out.end(), {scale_3_bits((word >> 8) & 7), scale_3_bits((word >> 4) & 7),
                                       scale_3_bits(word & 7)});
            }
        }
    }
    return out;
}

// Deterministic bytes that cover every value.
inline std::vector<unsigned char> spread_bytes(std::size_t count, std::uint32_t seed = 1) {
    std::vector<unsigned char> bytes(count);
    for (auto &byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

#endif
