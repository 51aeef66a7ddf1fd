// SPDX-License-Identifier: MIT
// The rows of a picture whose planes lie one after the other in its data chunk (ACBM's ABIT: all
// of plane 0's lines, then plane 1's, ...), read row by row as render writes them: a band of
// each plane's lines at a time, found by seeking, so that memory stays that of a band.
#ifndef CONTIGUOUS_PLANES_H
#define CONTIGUOUS_PLANES_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "iff/iff_reader.h"

class contiguous_planes {
public:
    // A source that can only be read in its order ends the run with one line.
    contiguous_planes(iff_reader &file, std::size_t line_bytes, int planes, std::uint32_t height);

    // Row `row`'s line of each plane, one after the other into `stored`.
    void read_row(unsigned char *stored, std::uint32_t row);

private:
    iff_reader &file_;
    std::size_t line_bytes_;
    int planes_;
    std::uint32_t height_;
    std::uint32_t band_rows_;
    std::size_t plane_band_;  // the bytes of one plane's lines of a band
    std::uint32_t band_first_ = 0;
    bool band_read_ = false;
    std::vector<unsigned char> band_;  // each plane's lines of the band, plane after plane
};

#endif
