// SPDX-License-Identifier: MIT
// A picture scaled to fit a square of a given side, as thumbnails are: in the shape it is shown
// in (its pixels' aspect applied), no side made larger than that, each output pixel the average
// of the area of the picture under it (weighted by how much of each pixel it covers, colours by
// their opacity), a row of the picture at a time. The output is red, green, blue, alpha, 8 bits.
#ifndef FITTED_PICTURE_H
#define FITTED_PICTURE_H

#include <cstdint>
#include <functional>
#include <vector>

#include "encoders/png_writer.h"

class fitted_picture {
public:
    // The picture of `header` and `shape` fitted in `side` × `side`; `header` becomes the output's.
    fitted_picture(png_header &header, pixel_shape shape, std::uint32_t side);

    // Takes the picture's next row and hands `emit` each output row that it completes.
    void take_row(const unsigned char *row, const std::function<void(const unsigned char *)> &emit);

private:
    // Where a column of the picture goes: `count` output columns from `first`, with the weights
    // from `weights_from` in `weights_`.
    struct column_span {
        std::uint32_t first;
        std::uint32_t count;
        std::size_t weights_from;
    };
    png_header picture_;                    // the picture's own header
    std::uint32_t width_ = 0, height_ = 0;  // the output's
    std::vector<column_span> spans_;
    std::vector<std::uint32_t> weights_;
    std::uint32_t row_ = 0;              // of the picture, the next
    std::vector<unsigned char> rgba_;    // the picture's row as red, green, blue, alpha
    std::vector<std::uint64_t> across_;  // a row's sums of each output column: opacity × colour, opacity
    std::vector<std::uint64_t> sums_;    // the same summed down, for the output rows being made
    std::vector<unsigned char> output_;  // one output row
};

#endif
