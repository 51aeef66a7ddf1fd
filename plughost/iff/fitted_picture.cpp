// SPDX-License-Identifier: MIT
#include "iff/fitted_picture.h"

#include <algorithm>

namespace {

// The overlap of [a, b) and [c, d).
std::uint64_t overlap(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    return std::min(b, d) > std::max(a, c) ? std::min(b, d) - std::max(a, c) : 0;
}

// A row of any of the header's pixel kinds as red, green, blue, alpha of 8 bits.
void to_rgba(const png_header &header, const unsigned char *row, unsigned char *rgba) {
    const std::size_t bytes = static_cast<std::size_t>(header.bit_depth / 8);
    for (std::uint32_t x = 0; x < header.width; ++x, rgba += 4) {
        if (header.pixels == png_pixels::indexed) {
            const std::size_t index = row[x];
            const bool inside = 3 * index + 2 < header.palette.size();
            for (std::size_t c = 0; c < 3; ++c) {
                rgba[c] = inside ? header.palette[3 * index + c] : 0;
            }
            rgba[3] = header.transparent_index && *header.transparent_index == index ? 0 : 255;
            continue;
        }
        const std::size_t channels = static_cast<std::size_t>(header.pixels);
        const unsigned char *pixel = row + std::size_t{x} * channels * bytes;
        for (std::size_t c = 0; c < 4; ++c) {
            rgba[c] = c < channels ? pixel[c * bytes] : 255;  // of 16 bits, the high byte
        }
    }
}

}  // namespace

fitted_picture::fitted_picture(png_header &header, pixel_shape shape, std::uint32_t side) : picture_(header) {
    // The picture as shown, its sides in proportion to its pixels' sides; with square pixels the
    // shorter side of a pixel is one.
    const std::uint64_t across = shape.known() ? shape.width : 1, down = shape.known() ? shape.height : 1;
    const std::uint64_t shown_width = header.width * across, shown_height = header.height * down;
    const std::uint64_t unit = std::min(across, down), longest = std::max(shown_width, shown_height);
    if (longest <= side * unit) {
        width_ = static_cast<std::uint32_t>((shown_width + unit - 1) / unit);
        height_ = static_cast<std::uint32_t>((shown_height + unit - 1) / unit);
    } else {
        width_ = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (shown_width * side + longest / 2) / longest));
        height_ = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (shown_height * side + longest / 2) / longest));
    }
    // In units of 1 / width_ of a picture column, column j covers [j × width_, (j + 1) × width_)
    // and output column c covers [c × W, (c + 1) × W).
    const std::uint64_t picture_width = header.width;
    for (std::uint64_t column = 0; column < picture_width; ++column) {
        const std::uint64_t from = column * width_, to = from + width_;
        const auto first = static_cast<std::uint32_t>(from / picture_width);
        column_span span{first, 0, weights_.size()};
        for (std::uint64_t out = first; out < width_ && out * picture_width < to; ++out, ++span.count) {
            weights_.push_back(static_cast<std::uint32_t>(overlap(from, to, out * picture_width, (out + 1) * picture_width)));
        }
        spans_.push_back(span);
    }
    rgba_.resize(std::size_t{header.width} * 4);
    across_.resize(std::size_t{width_} * 4);
    sums_.resize(std::size_t{width_} * 4);
    output_.resize(std::size_t{width_} * 4);
    header = png_header{width_, height_, png_pixels::rgba, {}, {}, 8, {}};
}

void fitted_picture::take_row(const unsigned char *row, const std::function<void(const unsigned char *)> &emit) {
    to_rgba(picture_, row, rgba_.data());
    // Across: each output column's sums of opacity × colour (red, green, blue) and of opacity.
    std::fill(across_.begin(), across_.end(), 0);
    for (std::size_t column = 0; column < spans_.size(); ++column) {
        const unsigned char *pixel = &rgba_[column * 4];
        const column_span &span = spans_[column];
        for (std::uint32_t k = 0; k < span.count; ++k) {
            std::uint64_t *sum = &across_[(std::size_t{span.first} + k) * 4];
            const std::uint64_t weight = std::uint64_t{weights_[span.weights_from + k]} * pixel[3];
            sum[0] += weight * pixel[0], sum[1] += weight * pixel[1], sum[2] += weight * pixel[2], sum[3] += weight;
        }
    }
    // Down, as across: row i covers [i × height_, (i + 1) × height_), output row r
    // [r × H, (r + 1) × H); an output row is complete at the picture row that reaches its end.
    const std::uint64_t picture_height = picture_.height;
    const std::uint64_t from = std::uint64_t{row_} * height_, to = from + height_;
    for (std::uint64_t out = from / picture_height; out < height_ && out * picture_height < to; ++out) {
        const std::uint64_t weight = overlap(from, to, out * picture_height, (out + 1) * picture_height);
        for (std::size_t k = 0; k < sums_.size(); ++k) {
            sums_[k] += across_[k] * weight;
        }
        if ((out + 1) * picture_height > to) {
            break;  // the next picture row adds to it
        }
        // The area of an output pixel in these units.
        const std::uint64_t area = picture_.width * picture_height;
        for (std::uint32_t x = 0; x < width_; ++x) {
            const std::uint64_t *sum = &sums_[std::size_t{x} * 4];
            unsigned char *pixel = &output_[std::size_t{x} * 4];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = sum[3] == 0 ? 0 : static_cast<unsigned char>((sum[c] + sum[3] / 2) / sum[3]);
            }
            pixel[3] = static_cast<unsigned char>((sum[3] + area / 2) / area);
        }
        std::fill(sums_.begin(), sums_.end(), 0);
        emit(output_.data());
    }
    ++row_;
}
