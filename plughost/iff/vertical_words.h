// SPDX-License-Identifier: MIT
// The BODY of an ILBM of compression 2, as the Atari ST's Deluxe Paint writes it: a VDAT chunk
// for each plane, plane 0 first, whose words fill the plane a column of 16 pixels at a time,
// top to bottom, the columns from left to right. A plane is whole only at the end of its VDAT,
// so the planes are unpacked whole when the picture is opened, up to a limit on their size.
#ifndef VERTICAL_WORDS_H
#define VERTICAL_WORDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "iff/iff_reader.h"

class vertical_words {
public:
    // `planes` planes of `height` lines of `line_bytes` bytes each; with `mask_plane` one more
    // after them, which a BODY without its VDAT leaves opaque. What it forgives goes to `defects`.
    vertical_words(iff_reader &file, std::size_t line_bytes, int planes, bool mask_plane, std::uint32_t height,
                   std::vector<std::string> &defects);

    // Row `row`'s line of each plane, one after the other into `stored`.
    void read_row(unsigned char *stored, std::uint32_t row) const;

private:
    std::size_t line_bytes_;
    int lines_;  // a row's lines: the planes and the mask plane
    std::uint32_t height_;
    std::vector<unsigned char> planes_;  // each plane's lines, plane after plane
};

#endif
