// SPDX-License-Identifier: MIT
// A DBOD of a FORM DEEP, row after row: pixels of elements (DPEL) packed from the high bit on,
// each pixel padded to a whole byte, stored (compression 0), in runs of whole pixels that cross
// rows as they may (1), or as each row's line of each element in 4-bit steps through the 16
// deltas of a TVDC chunk (5).
#ifndef DEEP_BODY_H
#define DEEP_BODY_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iff/body_reader.h"
#include "iff/iff_reader.h"

enum class deep_compression { none = 0, runs = 1, deltas = 5 };

struct deep_layout {
    std::vector<int> depths;  // of each element, in the order they are stored: 1 to 16 bits
    deep_compression compression = deep_compression::none;
    std::array<std::int16_t, 16> deltas{};  // the TVDC's, for compression 5
    std::uint32_t width = 0;                // of the body
    std::uint32_t height = 0;

    std::size_t pixel_bytes() const;
    // The fewest bytes of a DBOD that hold the body.
    std::uint64_t least_bytes() const;
};

class deep_body {
public:
    // A body whose row 0 is row `top` of a display of `rows` rows, as a BODY that ends inside it
    // is told to the file's reader.
    deep_body(iff_reader &file, const deep_layout &layout, std::int64_t top, std::uint32_t rows);

    // The next row: `width` pixels of their elements' values, pixel after pixel; false where the
    // DBOD ends inside it.
    bool read_row(std::uint32_t *values, std::uint32_t row);

private:
    int byte(std::uint32_t row);
    void unpack(const unsigned char *pixel, std::uint32_t *values) const;
    void next_run(std::uint32_t row);
    void delta_line(std::uint32_t *values, std::size_t element, std::uint32_t row);

    std::uint32_t display_row(std::uint32_t row) const;

    iff_reader &file_;
    deep_layout layout_;
    std::int64_t top_;
    std::uint32_t rows_;
    bool ended_ = false;
    body_reader body_;
    std::vector<unsigned char> pixels_;  // a stored row, or a run's pixel
    std::uint32_t run_left_ = 0;         // pixels left of the run, for compression 1
    bool run_repeats_ = false;
};

#endif
