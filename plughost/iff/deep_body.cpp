// SPDX-License-Identifier: MIT
#include "iff/deep_body.h"

#include <algorithm>
#include <numeric>
#include <string>

std::size_t deep_layout::pixel_bytes() const {
    return (static_cast<std::size_t>(std::accumulate(depths.begin(), depths.end(), 0)) + 7) / 8;
}

std::uint64_t deep_layout::least_bytes() const {
    const std::uint64_t pixels = std::uint64_t{width} * height;
    switch (compression) {
    case deep_compression::none:
        return pixels * pixel_bytes();
    case deep_compression::runs:
        // A run of at most 129 pixels takes a control byte and one pixel.
        return (pixels + 128) / 129 * (1 + pixel_bytes());
    case deep_compression::deltas:
        // A run of at most 16 samples takes two 4-bit codes.
        return std::uint64_t{height} * depths.size() * ((width + 15) / 16);
    }
    return 0;
}

deep_body::deep_body(iff_reader &file, const deep_layout &layout, std::int64_t top, std::uint32_t rows)
    : file_(file), layout_(layout), top_(top), rows_(rows), body_(file, false, rows) {
    pixels_.resize(layout_.compression == deep_compression::none ? layout_.pixel_bytes() * layout_.width : layout_.pixel_bytes());
}

std::uint32_t deep_body::display_row(std::uint32_t row) const {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(top_ + row, 0, rows_));
}

// The next byte; 0 once the DBOD has ended (which the file's reader is told).
int deep_body::byte(std::uint32_t row) {
    const int value = body_.next_byte();
    if (value < 0 && !ended_) {
        file_.body_ends_inside(display_row(row), rows_);
        ended_ = true;
    }
    return std::max(value, 0);
}

// The elements of a pixel, the first in its highest bits.
void deep_body::unpack(const unsigned char *pixel, std::uint32_t *values) const {
    std::size_t bit = 0;
    for (std::size_t e = 0; e < layout_.depths.size(); ++e) {
        if (layout_.depths[e] == 8 && bit % 8 == 0) {
            values[e] = pixel[bit / 8];
            bit += 8;
            continue;
        }
        std::uint32_t value = 0;
        for (int k = 0; k < layout_.depths[e]; ++k, ++bit) {
            value = value << 1 | ((pixel[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        values[e] = value;
    }
}

// A control byte c: c + 1 pixels as they are (c 0 to 127), or one pixel 1 - c times (c -1 to
// -128, so -128 makes 129 as most readers take it).
void deep_body::next_run(std::uint32_t row) {
    const auto control = static_cast<signed char>(byte(row));
    run_repeats_ = control < 0;
    run_left_ = control >= 0 ? std::uint32_t(control) + 1 : std::uint32_t(1 - control);
    if (run_repeats_) {
        for (unsigned char &b : pixels_) {
            b = static_cast<unsigned char>(byte(row));
        }
    }
}

// A line of one element: 4-bit codes, high first, from a whole byte on; each adds its delta to
// a sum that starts at 0 and gives the sum's low byte, or where its delta is 0, the next code r
// repeats the sum r + 1 times. A line ends on a whole byte.
void deep_body::delta_line(std::uint32_t *values, std::size_t element, std::uint32_t row) {
    const std::size_t elements = layout_.depths.size();
    int pending = -1;  // the low code of the byte last read
    const auto code = [&] {
        if (pending >= 0) {
            const int low = pending;
            pending = -1;
            return low;
        }
        const int got = byte(row);
        pending = got & 0x0F;
        return got >> 4;
    };
    unsigned sum = 0;
    for (std::uint32_t x = 0; x < layout_.width;) {
        const std::int16_t delta = layout_.deltas[static_cast<std::size_t>(code())];
        std::uint32_t count = 1;
        if (delta == 0) {
            count = static_cast<std::uint32_t>(code()) + 1;
        } else {
            sum = (sum + static_cast<unsigned>(delta)) & 0xFF;
        }
        for (const std::uint32_t end = std::min(layout_.width, x + count); x < end; ++x) {
            values[std::size_t{x} * elements + element] = sum;
        }
    }
}

bool deep_body::read_row(std::uint32_t *values, std::uint32_t row) {
    const std::size_t elements = layout_.depths.size();
    switch (layout_.compression) {
    case deep_compression::none:
        body_.line(pixels_.data(), pixels_.size(), display_row(row));
        for (std::uint32_t x = 0; x < layout_.width; ++x) {
            unpack(&pixels_[x * layout_.pixel_bytes()], values + std::size_t{x} * elements);
        }
        return !file_.first_missing_row();
    case deep_compression::runs:
        for (std::uint32_t x = 0; x < layout_.width; ++x, --run_left_) {
            if (run_left_ == 0) {
                next_run(row);
            }
            if (!run_repeats_) {
                for (unsigned char &b : pixels_) {
                    b = static_cast<unsigned char>(byte(row));
                }
            }
            unpack(pixels_.data(), values + std::size_t{x} * elements);
        }
        return !ended_;
    case deep_compression::deltas:
        for (std::size_t e = 0; e < elements && !ended_; ++e) {
            delta_line(values, e, row);
        }
        return !ended_;
    }
    return false;
}
