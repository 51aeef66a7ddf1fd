// SPDX-License-Identifier: MIT
#include "iff/plane_pixels.h"

#include <algorithm>
#include <array>

namespace {

// Byte j of spread[b] is bit 7 - j of b: the eight pixels of a line byte, leftmost first.
const std::array<std::uint64_t, 256> spread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        for (unsigned j = 0; j < 8; ++j) {
            // The cast comes before the shift because 8 * j reaches 56, more than an unsigned int
            // holds. For b = 0x81, bytes 0 and 7 of the entry become 1 and the rest stay 0.
            table[b] |= std::uint64_t{(b >> (7 - j)) & 1u} << (8 * j);
        }
    }
    return table;
}();

}  // namespace

void pixel_values(const unsigned char *lines, std::size_t line_bytes, int planes, std::uint32_t width,
                  std::vector<std::uint32_t> &values) {
    // The groups below OR their bits in, so what the vector held must go first. It needs at least
    // `width` elements.
    std::fill(values.begin(), values.end(), 0);
    for (int group = 0; group * 8 < planes; ++group) {
        const int in_group = std::min(8, planes - group * 8);
        for (std::size_t column = 0; column * 8 < width; ++column) {
            std::uint64_t eight = 0;
            for (int k = 0; k < in_group; ++k) {
                // Each byte of a spread entry is 0 or 1 and k is at most 7, so the shift never
                // leaves a pixel's byte. With 0x80 in planes 0 and 2 alone, byte 0 becomes 1 | 4 =
                // 5.
                eight |= spread[lines[static_cast<std::size_t>(group * 8 + k) * line_bytes + column]] << k;
            }
            const std::size_t first = column * 8;
            // A width of 20 takes three columns, and the last gives only 4 pixels.
            const std::size_t count = std::min<std::size_t>(8, width - first);
            for (std::size_t j = 0; j < count; ++j) {
                values[first + j] |= static_cast<std::uint32_t>((eight >> (8 * j)) & 0xFF) << (8 * group);
            }
        }
    }
}

std::string pixel_of_index(std::uint32_t x, std::uint32_t row, std::uint32_t index) {
    return "pixel " + std::to_string(x) + " of row " + std::to_string(row) + " has colour index " + std::to_string(index);
}

std::string beyond_palette(std::uint32_t x, std::uint32_t row, std::uint32_t index, std::size_t colours) {
    return pixel_of_index(x, row, index) + "; the palette holds " + std::to_string(colours) +
           (colours == 1 ? " colour" : " colours");
}
