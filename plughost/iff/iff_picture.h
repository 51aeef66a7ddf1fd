// SPDX-License-Identifier: MIT
// A picture form of an IFF file as render writes it: what each row holds as the file stores it,
// and how a stored row becomes a row of the PNG once the colour map has gone through the palette
// plug-in. Each form has its reader (ilbm_picture.cpp, pbm_picture.cpp, rgbn_picture.cpp) and a
// row in picture_forms.cpp, which declares the reader's open function.
#ifndef IFF_PICTURE_H
#define IFF_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "encoders/png_writer.h"
#include "iff/iff_reader.h"

class iff_picture {
public:
    virtual ~iff_picture() = default;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // A stored row: `planar_lines` lines of `line_bytes` bytes, which go through the picture
    // plug-in; or, where planar_lines is 0, `line_bytes` bytes of the form's own.
    std::size_t line_bytes = 0;
    int planar_lines = 0;
    // The file's colour map, red, green, blue, for the palette plug-in; empty where it has none
    // or does not use it.
    std::vector<unsigned char> colour_map;
    // Whether colours 32 to 63 are those of registers 0 to 31 at half brightness (extra
    // half-brite), so that they follow those registers as they change.
    bool half_brite = false;
    // The chunk whose palettes change the colours from line to line ("SHAM"); empty where every
    // line has the same.
    std::string line_palette_chunk;
    // The shape of its pixels as the BMHD gives it (x to y aspect, in lowest terms), 0 to 0 where
    // it says none.
    pixel_shape shape;
    // What the reader forgave in the picture, one line each for a warning (with --strict an
    // error); filled by header() at the latest.
    std::vector<std::string> defects;
    // An animation's frame (ANIM): the picture is that frame, and shown 1/60 s times this after
    // the frame before it.
    bool animated = false;
    std::uint32_t shown_after = 0;

    // The PNG's header, given the colour map's triplets as the palette plug-in decoded them.
    virtual png_header header(const std::vector<unsigned char> &colours) = 0;
    // The next stored row (row `row` of the picture) from the BODY.
    virtual void read_row(unsigned char *stored, std::uint32_t row) = 0;
    // Row `row` of the PNG from its stored row.
    virtual void convert(const unsigned char *stored, unsigned char *pixels, std::uint32_t row) = 0;
    // An animation's next frame, which the picture becomes (its fields, header and rows anew);
    // false after its last.
    virtual bool next_frame() { return false; }
};

// The BMHD chunk of ILBM and PBM pictures.
struct bitmap_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int planes = 0;
    int masking = 0;      // 0 none, 1 a mask plane, 2 a transparent colour, 3 lasso
    int compression = 0;  // 0 none, 1 ByteRun1, 4 the records of RGBN and RGB8
    std::uint32_t transparent_colour = 0;
    int x_aspect = 0;  // a pixel's width to its height
    int y_aspect = 0;
};

// The BMHD, checked: a picture of 1 to 65535 pixels a side and at most most_pixels in all.
bitmap_header read_bitmap_header(const iff_reader &file);
// The BMHD's fields, of a picture of any size (a colour map alone may say 0 x 0).
bitmap_header read_bitmap_fields(const iff_reader &file);

// Fails at once where the BODY that the file has cannot hold a picture of `bytes` bytes in `rows`
// rows, stored or packed with ByteRun1 (which makes at most 128 bytes of 2), before anything is
// unpacked; of a cut file that is salvaged, where it cannot hold the first row.
void require_body(const iff_reader &file, std::uint64_t bytes, bool byte_run, std::uint32_t rows);

#endif
