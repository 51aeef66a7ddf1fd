// SPDX-License-Identifier: MIT
// A picture of pixels that are not square, stretched so that a viewer that draws every pixel
// square shows it in its shape: tall pixels by repeating rows, wide ones by repeating columns,
// each output pixel that of the picture under its top left corner (so that no colour is made up).
#ifndef SQUARE_PIXELS_H
#define SQUARE_PIXELS_H

#include <cstdint>
#include <string>
#include <vector>

#include "encoders/png_writer.h"

class square_pixels {
public:
    // Stretches `header` (its width or height; its pixels then square) for a picture of pixels
    // of `shape`; fails in one line, naming `name`, where the result would be over the limits.
    square_pixels(png_header &header, pixel_shape shape, const std::string &name);

    // How many rows of the output show row `row` of the picture.
    std::uint32_t copies_of_row(std::uint32_t row) const;
    // The output row of a row of the picture (valid until the next call).
    const unsigned char *widen(const unsigned char *row);

private:
    std::uint64_t across_ = 1;  // the shape, width to height
    std::uint64_t down_ = 1;
    std::uint32_t height_ = 0;  // of the output
    std::size_t pixel_bytes_ = 0;
    std::vector<std::uint32_t> source_column_;  // of each output column, where columns repeat
    std::vector<unsigned char> wide_row_;
};

#endif
