// SPDX-License-Identifier: MIT
// The source span of an interleaved bitplane picture: (line_gap + line_bytes) * rows * planes.
#ifndef PICTURE_SPAN_H
#define PICTURE_SPAN_H

#include <cstdint>

namespace {

constexpr std::int64_t span_beyond_int32 = std::int64_t{INT32_MAX} + 1;

constexpr std::uint64_t magnitude(std::int64_t value) {
    return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// Exact whenever the value lies within the signed 32-bit range, whatever the partial sums
// and products do; beyond that range the result is some value beyond it with the right sign.
constexpr std::int64_t picture_span(std::int32_t line_bytes, std::int32_t line_gap, std::int32_t rows, std::int32_t planes) {
    const std::int64_t period = std::int64_t{line_gap} + line_bytes;
    const bool negative = ((period < 0) != (rows < 0)) != (planes < 0);
    // |period| <= 2^32 and |rows| <= 2^31, so this product fits in 64 bits.
    std::uint64_t size = magnitude(period) * magnitude(rows);
    // Past 2^31 only the sign matters, unless the last factor makes it 0.
    size = size <= span_beyond_int32 || planes == 0 ? size * magnitude(planes) : span_beyond_int32 + 1;
    if (size > span_beyond_int32) {
        size = span_beyond_int32 + 1;
    }
    return negative ? -static_cast<std::int64_t>(size) : static_cast<std::int64_t>(size);
}

constexpr std::int32_t saturated_int32(std::int64_t value) {
    return value > INT32_MAX ? INT32_MAX : (value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value));
}

}  // namespace

#endif
