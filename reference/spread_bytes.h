// SPDX-License-Identifier: MIT
// Deterministic bytes for checking plug-ins with.
#ifndef SPREAD_BYTES_H
#define SPREAD_BYTES_H

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes from a fixed linear congruential sequence, covering every value.
inline std::vector<unsigned char> spread_bytes(std::size_t count, std::uint32_t seed = 1) {
    std::vector<unsigned char> bytes(count);
    for (auto &byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

#endif
