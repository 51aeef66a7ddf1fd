// SPDX-License-Identifier: MIT
#include "iff/square_pixels.h"

#include <algorithm>

#include "base/failure.h"
#include "iff/picture_limits.h"

namespace {

// The first output row (or column) that shows row (column) `k` of the picture: ceil(k × by / of).
std::uint64_t first_showing(std::uint64_t k, std::uint64_t by, std::uint64_t of) { return (k * by + of - 1) / of; }

}  // namespace

// An unknown shape counts as 1 to 1, which leaves both sides alone. Otherwise only one side grows,
// so no pixel is dropped: 200 rows of shape 10 to 11 become ceil(200 × 11 / 10) = 220.
square_pixels::square_pixels(png_header &header, pixel_shape shape, const std::string &name)
    : across_(shape.known() ? shape.width : 1), down_(shape.known() ? shape.height : 1) {
    const std::uint64_t width = across_ > down_ ? first_showing(header.width, across_, down_) : header.width;
    const std::uint64_t height = down_ > across_ ? first_showing(header.height, down_, across_) : header.height;
    // Checked in 64 bits, before the casts below could cut a side short. The product is reached
    // only when both sides are within their limit.
    if (width > png_side_limit || height > png_side_limit || width * height > most_pixels) {
        fail(name + ": its picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) + " pixels of " +
             std::to_string(across_) + " to " + std::to_string(down_) + " would be " + std::to_string(width) + " x " +
             std::to_string(height) + " square ones; plughost renders at most " + most_pixels_text + ", each side at most " +
             std::to_string(png_side_limit));
    }
    pixel_bytes_ = png_row_bytes(header) / header.width;
    if (width != header.width) {
        source_column_.resize(width);
        for (std::uint64_t column = 0; column < width; ++column) {
            // Rounding down matches first_showing's rounding up: with 3 to 2, output columns 0 to
            // 5 take columns 0, 0, 1, 2, 2, 3.
            source_column_[column] = static_cast<std::uint32_t>(column * down_ / across_);
        }
        wide_row_.resize(width * pixel_bytes_);
    }
    header.width = static_cast<std::uint32_t>(width);
    header.height = height_ = static_cast<std::uint32_t>(height);
    header.shape = {};
}

std::uint32_t square_pixels::copies_of_row(std::uint32_t row) const {
    if (down_ <= across_) {
        return 1;
    }
    // A row's copies end where the next row first shows. With 10 to 11, rows 0, 1 and 2 start at
    // 0, 2 and 3, so row 0 is written twice and row 1 once.
    const std::uint64_t next = std::min<std::uint64_t>(first_showing(row + std::uint64_t{1}, down_, across_), height_);
    return static_cast<std::uint32_t>(next - first_showing(row, down_, across_));
}

const unsigned char *square_pixels::widen(const unsigned char *row) {
    // Without a column map the caller's own row comes back uncopied, so it lasts only as long as
    // the caller keeps it.
    if (source_column_.empty()) {
        return row;
    }
    unsigned char *to = wide_row_.data();
    for (const std::uint32_t column : source_column_) {
        to = std::copy_n(row + std::size_t{column} * pixel_bytes_, pixel_bytes_, to);
    }
    return wide_row_.data();
}
