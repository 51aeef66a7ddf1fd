// SPDX-License-Identifier: MIT
#include "iff/salvaged_rows.h"

#include <algorithm>
#include <cstring>

// `own_` copies the header before the changes below, since widen needs the old layout and palette
// to read rows. `wide_` is sized after them, for four channels.
salvaged_rows::salvaged_rows(png_header &header) : own_(header) {
    header.pixels = png_pixels::rgba;
    header.palette.clear();
    header.transparent_index.reset();
    wide_.resize(png_row_bytes(header));
}

const unsigned char *salvaged_rows::widen(const unsigned char *row, bool missing) {
    if (missing) {
        std::fill(wide_.begin(), wide_.end(), 0);
        return wide_.data();
    }
    const auto sample_bytes = static_cast<std::size_t>(own_.bit_depth / 8);
    const auto channels = static_cast<std::size_t>(own_.pixels);
    for (std::size_t x = 0; x < own_.width; ++x) {
        unsigned char *to = &wide_[x * 4 * sample_bytes];
        if (own_.pixels == png_pixels::indexed) {
            const std::size_t index = row[x];
            // All three bytes of the entry must exist: a palette of 12 bytes shows index 3 (11 <
            // 12) but not index 4. An index beyond it, like the transparent one, becomes four
            // zeros.
            const bool shown = index * 3 + 2 < own_.palette.size() && own_.transparent_index != index;
            if (shown) {
                std::memcpy(to, &own_.palette[index * 3], 3);
            } else {
                std::fill_n(to, 3, 0);
            }
            to[3] = shown ? 255 : 0;
            continue;
        }
        std::memcpy(to, row + x * channels * sample_bytes, channels * sample_bytes);
        if (own_.pixels == png_pixels::rgb) {
            // Filling by bytes is opaque at 16 bits too: 255 twice is 65535.
            std::fill_n(to + 3 * sample_bytes, sample_bytes, 255);
        }
    }
    return wide_.data();
}
