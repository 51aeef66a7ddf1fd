// SPDX-License-Identifier: MIT
#include "encoders/gif_size.h"

#include <array>

namespace {

constexpr unsigned most_codes = 4096;  // GIF's codes are at most 12 bits wide

// The LZW data of one frame in bytes: codes that widen by a bit whenever the next new code would
// not fit, the table started again when it is full, as GIF's encoders do.
std::uint64_t lzw_bytes(const std::vector<unsigned char> &indices, unsigned code_size) {
    const unsigned clear = 1u << code_size;
    const unsigned end_code = clear + 1;
    // The string each code stands for, by the code of its prefix and its last index: open
    // addressing over twice the codes there can be.
    constexpr std::size_t slots = 2 * most_codes;
    std::array<std::uint32_t, slots> keys{};
    std::array<std::uint16_t, slots> codes{};
    std::array<bool, slots> taken{};
    std::uint64_t bits = 0;
    unsigned width = code_size + 1;
    unsigned next_code = end_code + 1;
    const auto count_code = [&] {  // of the width in force, which the next new code may widen
        bits += width;
        if (next_code >= (1u << width) && width < 12) {
            ++width;
        }
    };
    const auto restart = [&] {
        taken.fill(false);
        next_code = end_code + 1;
        width = code_size + 1;
    };
    count_code();  // the clear code that starts the data
    if (!indices.empty()) {
        unsigned current = indices[0];
        for (std::size_t k = 1; k < indices.size(); ++k) {
            const std::uint32_t key = (current << 8) | indices[k];
            std::size_t slot = (key * 2654435761u) % slots;
            while (taken[slot] && keys[slot] != key) {
                slot = (slot + 1) % slots;
            }
            if (taken[slot]) {
                current = codes[slot];
                continue;
            }
            count_code();  // the longest string known, before this index
            current = indices[k];
            if (next_code >= most_codes - 1) {
                count_code();  // the clear code, the table being full
                restart();
            } else {
                taken[slot] = true;
                keys[slot] = key;
                codes[slot] = static_cast<std::uint16_t>(next_code++);
            }
        }
        count_code();  // the last string
    }
    count_code();  // the end code
    return (bits + 7) / 8;
}

}  // namespace

std::uint64_t gif_bytes(const std::vector<unsigned char> &indices, std::size_t colours, std::size_t frames) {
    unsigned table_bits = 1;
    while ((std::size_t{1} << table_bits) < colours) {
        ++table_bits;
    }
    const unsigned code_size = table_bits < 2 ? 2 : table_bits;
    const std::uint64_t data = lzw_bytes(indices, code_size);
    // Each frame: its graphic control extension (8), image descriptor (10), colour table, code
    // size (1), the data in blocks of at most 255 bytes after a length byte each, and the ending
    // block (1).
    const std::uint64_t frame = 8 + 10 + 3 * (std::uint64_t{1} << table_bits) + 1 + data + (data + 254) / 255 + 1;
    // The header (6), the screen (7), the extension that repeats it for ever (19), the trailer (1).
    return 6 + 7 + 19 + frames * frame + 1;
}
